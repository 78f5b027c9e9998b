// The text-expression commands end to end: Enclosures through its modeless dialog on a small
// catalogue, the definitions before and after, its refusal, and a cancel that changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "runfixture.h"

namespace {

// Texts 1 and 3 carry different enclosures and text 2 has none, so the listing after a run shows
// which enclosure was copied and which texts were left alone.
constexpr const char* kCatalogue =
    "expression 1 \"^font(Times)^size(12)dolce\" flags 0x800 enclosure 0100020003000400000000ff\n"
    "expression 2 \"^font(Times)^size(12)cantabile\"\n"
    "expression 3 \"^font(Times)^size(12)espr.\" flags 0x800 enclosure 0a000b000c000d0000000011\n"
    "staff 1\nmeasure 1\n";

struct EnclosuresCommand : CommandRun {
    void SetUp() override { Make("enclosures", kCatalogue); }
    // The script must be empty or end with "; ", because "close" is appended directly to it. The
    // old output is deleted first, so a file at out afterwards comes from this run, and its
    // absence shows that nothing was written.
    Outcome Enclose(const std::string& script) {
        std::filesystem::remove(out);
        return Muvora("run " + doc.string() + " \"Modify/Enclosures...\" --dialog \"" + script +
                      "close\" -o " + out.string());
    }
};

// Control 15 gets an enclosure, 18 puts it and 12 removes it. The scripts switch 15 off before 18
// on, since a Go with two actions on is refused. In the second case the picked rows are 2, 3 and
// 1, yet text 2 receives the enclosure of text 1: the catalogue's order decides, not the order of
// picking.
TEST_F(EnclosuresCommand, GetsPutsAndRemovesAsOneStepEach) {
    struct Case {
        const char *name, *script, *expressions, *alerts;
    } const cases[] = {
        {"got and put in one open dialog, replacing the one there",
         "rows 1; set 15=on; press Go; set 15=off; set 18=on; rows 2,3; press Go; ",
         "expression 1 \"^font(Times)^size(12)dolce\" flags 0x800 enclosure 0100020003000400000000ff\n"
         "expression 2 \"^font(Times)^size(12)cantabile\" flags 0x800 enclosure 0100020003000400000000ff\n"
         "expression 3 \"^font(Times)^size(12)espr.\" flags 0x800 enclosure 0100020003000400000000ff\n",
         ""},
        {"the first picked one with an enclosure is taken",
         "rows 2,3,1; set 15=on; press Go; set 15=off; set 18=on; rows 2; press Go; ",
         "expression 1 \"^font(Times)^size(12)dolce\" flags 0x800 enclosure 0100020003000400000000ff\n"
         "expression 2 \"^font(Times)^size(12)cantabile\" flags 0x800 enclosure 0100020003000400000000ff\n"
         "expression 3 \"^font(Times)^size(12)espr.\" flags 0x800 enclosure 0a000b000c000d0000000011\n",
         ""},
        {"removed", "rows 1,3; set 12=on; press Go; ",
         "expression 1 \"^font(Times)^size(12)dolce\"\nexpression 2 \"^font(Times)^size(12)cantabile\"\n"
         "expression 3 \"^font(Times)^size(12)espr.\"\n",
         "Deleting enc #0 = dolce"},
    };
    const std::string original = ReadFile(doc);
    for (const Case& c : cases) {
        // Each case starts without this folder, so nothing stored there by the case before can
        // change its result.
        std::filesystem::remove_all(dir / "prefs");
        Outcome r = Enclose(c.script);
        ASSERT_EQ(r.status, 0) << c.name << "\n" << r.err;
        EXPECT_NE(r.err.find("undo edit: MV Enclosures"), std::string::npos) << r.err;
        EXPECT_EQ(Lines(out, {"expression"}), c.expressions) << c.name;
        // An empty alerts text is found at position 0 of any string, so this check asks something
        // only of the case that names an alert.
        EXPECT_NE(r.err.find(c.alerts), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(doc), original);
    }
}

TEST_F(EnclosuresCommand, NoneOrTwoActionsOrAPutWithoutACopyChangeNothing) {
    const std::string original = ReadFile(doc);
    // In turn: no action on, two actions on, and a put in a dialog where nothing was got before.
    for (const char* script : {"rows 1; press Go; ", "rows 1; set 12=on; set 15=on; press Go; ",
                               "rows 2; set 18=on; press Go; "}) {
        Outcome r = Enclose(script);
        EXPECT_EQ(r.status, 1) << script;
        EXPECT_FALSE(std::filesystem::exists(out)) << script;
        EXPECT_EQ(ReadFile(doc), original);
    }
    EXPECT_NE(Enclose("rows 1; press Go; ").err.find("Please select exactly one action"), std::string::npos);
    // The status is not looked at here. Enclose has already deleted any earlier output, so the
    // check below speaks for the cancelled run alone.
    Enclose("rows 1; set 12=on; press Cancel; ");
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace

namespace {

struct CharacterSetCommand : CommandRun {
    void SetUp() override {
        // The bytes E2 80 B9 are U+2039 in UTF-8. Text 2 names no font and text 3 mixes a
        // convertible character with one that must stay. When editing, keep letters a to f from
        // directly following a \x escape: the compiler would read them as more hex digits.
        Make("charset",
             "expression 1 \"^font(Times)^size(12)Gr\xE2\x80\xB9n\"\nexpression 2 \"Gr\xE2\x80\xB9n\"\n"
             "expression 3 \"^font(Times)^size(12)\xE4\xB8\xAD\xE2\x80\xB9\"\nstaff 1\nmeasure 1\n");
    }
};

TEST_F(CharacterSetCommand, ConvertsTheTextsSetInTextFontsAsOneStepAndBackWhenReversed) {
    const std::string original = ReadFile(doc), before = Lines(doc, {"expression"});
    // Any script passed in must end with "; ", as "press Go" follows directly. The prefs folder is
    // removed so that the forward run and the reversed one both start from the same options.
    const auto convert = [&](const std::filesystem::path& from, const std::string& script) {
        std::filesystem::remove(out);
        std::filesystem::remove_all(dir / "prefs");
        Outcome r =
            Muvora("run " + from.string() + " \"Miscellaneous/Character set conversion...\" --dialog \"" +
                   script + "press Go\" -o " + out.string());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("undo edit: MV Character set conversion"), std::string::npos) << r.err;
    };
    // U+2039 is byte DC in Mac OS Roman, and DC read as Latin-1 is U+00DC, which is C3 9C in
    // UTF-8.
    convert(doc, "");
    // Only texts with a text font change; the character Mac OS Roman lacks stays.
    EXPECT_EQ(Lines(out, {"expression"}), "expression 1 \"^font(Times)^size(12)Gr\xC3\x9Cn\"\n"
                                          "expression 2 \"Gr\xE2\x80\xB9n\"\n"
                                          "expression 3 \"^font(Times)^size(12)\xE4\xB8\xAD\xC3\x9C\"\n");
    EXPECT_EQ(ReadFile(doc), original);
    const std::filesystem::path converted = dir / "converted.json";
    // The result is copied under another name because convert deletes out before it runs and would
    // otherwise remove its own input.
    std::filesystem::copy_file(out, converted);
    convert(converted, "set 15=on; ");
    EXPECT_EQ(Lines(out, {"expression"}), before);
}

// The two lists are the options' own texts: their defaults show in the options and the dialog (list
// B read as Mac OS Roman is the letters it makes), and lists the user empties convert nothing.
TEST_F(CharacterSetCommand, TheListsAreTheOptionTextsShownAndEmptiedConvertNothing) {
    // The text opens with a quotation mark and has no closing one, so both searches match the
    // start of the list and accept further characters after it.
    const std::string listB = "\"\xC3\x9C\xC3\xBC\xC3\xA4\xC3\xB6\xC3\x9F"; // "Üüäöß
    EXPECT_NE(Muvora("options 130").out.find("to:\ttext\t-\t" + listB), std::string::npos);
    Outcome shown =
        Muvora("run " + doc.string() +
               " \"Miscellaneous/Character set conversion...\" --show-dialog --dialog \"press Cancel\"");
    EXPECT_NE((shown.out + shown.err).find("edit " + listB), std::string::npos) << shown.out << shown.err;
    const std::string before = Lines(doc, {"expression"});
    // Both lists are emptied together, which keeps them equally long; lists of different lengths
    // are refused.
    Outcome r =
        Muvora("run " + doc.string() +
               " \"Miscellaneous/Character set conversion...\" --set \"1=\" --set \"2=\" -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(out, {"expression"}), before);
}

TEST_F(CharacterSetCommand, UnequalListsAndACancelChangeNothing) {
    const std::string original = ReadFile(doc);
    // Three characters against two: the run must end with status 1 and write no output.
    Outcome r = Muvora(
        "run " + doc.string() +
        " \"Miscellaneous/Character set conversion...\" --dialog \"set 8=abc; set 11=ab; press Go\" -o " +
        out.string());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("The two character lists must be equally long."), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out));
    // No file needs deleting before this second run, as the check above has just shown that out
    // does not exist.
    Muvora("run " + doc.string() +
           " \"Miscellaneous/Character set conversion...\" --dialog \"press Cancel\" -o " + out.string());
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(ReadFile(doc), original);
}

} // namespace
