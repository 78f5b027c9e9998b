// The text-expression commands end to end: Enclosures through its modeless dialog on a small
// catalogue, the definitions before and after, its refusal, and a cancel that changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "runfixture.h"

namespace {

constexpr const char* kCatalogue =
    "expression 1 \"^font(Times)^size(12)dolce\" flags 0x800 enclosure 0100020003000400000000ff\n"
    "expression 2 \"^font(Times)^size(12)cantabile\"\n"
    "expression 3 \"^font(Times)^size(12)espr.\" flags 0x800 enclosure 0a000b000c000d0000000011\n"
    "staff 1\nmeasure 1\n";

struct EnclosuresCommand : CommandRun {
    void SetUp() override { Make("enclosures", kCatalogue); }
    Outcome Enclose(const std::string& script) {
        std::filesystem::remove(out);
        return Muvora("run " + doc.string() + " \"Modify/Enclosures...\" --dialog \"" + script +
                      "close\" -o " + out.string());
    }
};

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
        std::filesystem::remove_all(dir / "prefs");
        Outcome r = Enclose(c.script);
        ASSERT_EQ(r.status, 0) << c.name << "\n" << r.err;
        EXPECT_NE(r.err.find("undo edit: MV Enclosures"), std::string::npos) << r.err;
        EXPECT_EQ(Lines(out, {"expression"}), c.expressions) << c.name;
        EXPECT_NE(r.err.find(c.alerts), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(doc), original);
    }
}

TEST_F(EnclosuresCommand, NoneOrTwoActionsOrAPutWithoutACopyChangeNothing) {
    const std::string original = ReadFile(doc);
    for (const char* script : {"rows 1; press Go; ", "rows 1; set 12=on; set 15=on; press Go; ",
                               "rows 2; set 18=on; press Go; "}) {
        Outcome r = Enclose(script);
        EXPECT_EQ(r.status, 1) << script;
        EXPECT_FALSE(std::filesystem::exists(out)) << script;
        EXPECT_EQ(ReadFile(doc), original);
    }
    EXPECT_NE(Enclose("rows 1; press Go; ").err.find("Please select exactly one action"), std::string::npos);
    Enclose("rows 1; set 12=on; press Cancel; ");
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace
