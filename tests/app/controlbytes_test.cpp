// Names given on the command line and texts in a document reach the terminal without their control
// bytes: messages, the score text and the layout listing show them as \xNN, the controls of a line's
// direction as \uNNNN, and every other character of well-formed UTF-8 as itself.
#include <string>
#include <string_view>

#include "childrun.h"
#include "texts/quotedtext.h"

namespace {

struct ControlBytes : ChildRun {};

// The output holds no control byte but its line breaks (and the tabs between a listing's fields).
void ExpectNoControlByte(const std::string& out, const std::string& what, bool tabs = false) {
    for (char byte : out)
        EXPECT_TRUE(byte == '\n' || (tabs && byte == '\t') ||
                    (static_cast<unsigned char>(byte) >= 0x20 && byte != 0x7F))
            << what << ": byte " << int(byte) << " in\n"
            << out;
}

// The output holds no control of a line's direction and no line separator.
void ExpectNoLayoutControl(const std::string& out, const std::string& what) {
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(host::LayoutControlAt(std::string_view(out).substr(i)), 0u)
            << what << ": at " << i << " in\n"
            << out;
}

TEST_F(ControlBytes, MessagesShowTheNamesGivenWithoutThem) {
    Start("controlbytes", "staff 1\nmusic 1 1\n  C4:1\n");
    const std::string title = "\x1B]0;pwned\x07", shown = "\\x1B]0;pwned\\x07";
    const std::string missing = (dir / ("a" + title + ".json")).string();
    const std::string longName = "Modify/" + std::string(60, 'x');
    const struct {
        std::string args;
        int status;
        std::string message;
    } cases[] = {
        {"dump '" + missing + "'", 1, "cannot open " + (dir / ("a" + shown + ".json")).string() + ": "},
        {"dump '" + missing + "' --layout", 1, "cannot open " + (dir / "a").string() + shown},
        {"run " + doc.string() + " 'Modify/T" + title + "'", 2, "no command 'Modify/T" + shown + "'"},
        {"options 'Beam" + title + "'", 2, "no command 'Beam" + shown + "'"},
        {"'du" + title + "'", 2, "unknown command 'du" + shown + "'"},
        {"help 'du" + title + "'", 2, "unknown command 'du" + shown + "'"},
        {"dump " + doc.string() + " --tag '" + title + "'", 2, "not '" + shown + "'"},
        {"run " + doc.string() + " 'Music/Respell Notes' --select '" + title + "'", 2, "not '" + shown + "'"},
        {"new " + out.string() + " --staves 1 '" + title + "'", 2, "'" + shown + "' is an extra argument"},
        // A long name is cut short, and says so.
        {"run " + doc.string() + " '" + longName + "'", 2,
         "no command '" + longName.substr(0, 40) + "...' (see muvora menu)"},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(Muvora(c.args, nullptr, &err), c.status) << c.args << "\n" << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.args << "\n" << err;
        ExpectNoControlByte(err, c.args);
    }
}

// The transcript's lines and the options listing show what came from outside without them too: a
// script's failing step, the paths a tool wrote or could not read, an answer no question took, and
// a saved text.
TEST_F(ControlBytes, TranscriptLinesAndSavedOptionsShowOutsideTextsWithoutThem) {
    Start("controlbytes", "staff 1\nmeasure 1\nmusic 1 1\n  C5:4 D5:4 E5:4 F5:4\n");
    const std::string title = "\x1B]0;pwned\x07", shown = "\\x1B]0;pwned\\x07";
    const std::string transpose =
                          "run " + doc.string() + " \"Modify/Transpose...\" --select all -o " + out.string(),
                      exportTo =
                          "run " + doc.string() + " \"Miscellaneous/Export to spreadsheet...\" --select all";
    const struct {
        std::string first; // run before, for what it saves
        std::string args, line;
        bool listing; // standard output, tab-separated
    } cases[] = {
        {"", transpose + " --dialog \"set 'Plus" + title + "'=1; press Go\"",
         "dialog: dialog 10082: the script names 'Plus" + shown +
             "', which the dialog lacks, at step 1 (set 'Plus" + shown + "'=1)",
         false},
        {"", exportTo + " --set '1=" + (dir / ("t" + title + ".txt")).string() + "'",
         "\nwrote " + (dir / ("t" + shown + ".txt")).string() + "\n", false},
        {"",
         "run " + doc.string() + " \"Miscellaneous/Import...\" --select 1:1 --set '1=" +
             (dir / ("m" + title + ".txt")).string() + "' -o " + out.string(),
         "\ncould not read " + (dir / ("m" + shown + ".txt")).string() + "\n", false},
        {"", transpose + " --set 'Plus Octaves=1' --answer 'x" + title + "=ok'",
         "warning: no question took --answer \"x" + shown + "=ok\"\n", false},
        {exportTo + " --dialog \"set 'Decimal point character:'='" + title + "'; press Go\"",
         "options \"Miscellaneous/Export to spreadsheet...\"",
         "\n4\tDecimal point character:\ttext\t-\t\"" + shown + "\"\talways\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        std::string err, output;
        // In the test's folder, where the export writes its table.
        if (!c.first.empty()) {
            ASSERT_EQ(System("cd " + dir.string() + " && MUVORA_PREFS_DIR=" + (dir / "prefs").string() + " " +
                                 MUVORA_BIN + " " + c.first,
                             nullptr, &err),
                      0)
                << err;
        }
        Muvora(c.args, &output, &err);
        const std::string& checked = c.listing ? output : err;
        EXPECT_NE(checked.find(c.line), std::string::npos) << checked;
        ExpectNoControlByte(output, "standard output", c.listing);
        ExpectNoControlByte(err, "standard error");
    }
}

TEST_F(ControlBytes, TheScoreTextTheLayoutListingAndADialogShowANameWithoutThem) {
    Start("controlbytes", "staff 1 name \"Fl\\x1B]0;pwned\\x07ute\" clef treble\nmusic 1 1\n  C4:1\n");
    std::string score, layout;
    ASSERT_EQ(Muvora("dump " + doc.string() + " --score", &score), 0);
    ASSERT_EQ(Muvora("dump " + doc.string() + " --layout", &layout), 0);
    EXPECT_NE(score.find("staff 1 name \"Fl\\x1B]0;pwned\\x07ute\" clef treble\n"), std::string::npos)
        << score;
    EXPECT_NE(layout.find("staff 1 \"Fl\\x1B]0;pwned\\x07ute\" at 0\n"), std::string::npos) << layout;
    ExpectNoControlByte(score, "dump --score");
    ExpectNoControlByte(layout, "dump --layout");
    // A dialog that lists the staves shows the name so too.
    std::string dialog;
    Muvora("run " + doc.string() + " 'Layout/Staff List Manager...' --show-dialog -o " + out.string(),
           &dialog);
    EXPECT_NE(dialog.find("Fl\\x1B]0;pwned\\x07ute"), std::string::npos) << dialog;
    ExpectNoControlByte(dialog, "the Staff List Manager's dialog");
    // The score text builds the same document again.
    std::ofstream(dir / "again.txt") << score;
    ASSERT_EQ(Muvora("new " + out.string() + " --from " + (dir / "again.txt").string()), 0);
    EXPECT_EQ(ReadWholeFile(out), ReadWholeFile(doc));
}

// The readers' messages show a name's well-formed UTF-8 as every other message does; a byte of
// malformed UTF-8 and a control character stay escaped.
TEST_F(ControlBytes, TheReadersMessagesShowWellFormedCharactersAsThemselves) {
    Start("controlbytes", "staff 1\nmusic 1 1\n  C4:1\n");
    const std::string json = ReadWholeFile(doc), records = "\"records\": [";
    const auto withMember = [&](const std::string& member, bool inRecord) {
        std::string text = json;
        text.insert(inRecord ? text.find("{\"tag\"") + 1 : text.find(records),
                    "\"" + member + "\": 1" + (inRecord ? ", " : ",\n"));
        return text;
    };
    const struct {
        std::string input; // standard input
        std::string args, message, absent;
    } cases[] = {
        {"staff 1\nfoobar\xC3\xA9 x\n", "new - --from -",
         "line 2, column 1: unknown staff setting \"foobar\xC3\xA9\"", "\\xC3"},
        {"staff 1\n\xE2\x82\xAC"
         "5 x\n",
         "new - --from -",
         "unknown staff setting \"\xE2\x82\xAC"
         "5\"",
         "\\xE2"},
        {"staff 1\nfoo\xFF x\n", "new - --from -", "line 2, column 4: not UTF-8: '\\xFF'", ""},
        {"staff 1\nfoo\x1B[2J x\n", "new - --from -", "unknown staff setting \"foo\\x1B[2J\"", ""},
        {withMember("cl\xC3\xA9", false), "dump -", "standard input: /cl\xC3\xA9: unknown member", "\\xC3"},
        {withMember("cl\xC3\xA9", true), "dump -", ": /records/0/cl\xC3\xA9: unknown member", "\\xC3"},
        {withMember("a\\u001bb\\n", true), "dump -", ": /records/0/a\\x1Bb\\x0A: unknown member", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args + " <<< " + c.input.substr(0, 60));
        std::ofstream(dir / "input") << c.input;
        std::string err;
        EXPECT_EQ(Muvora(c.args + " <" + (dir / "input").string(), nullptr, &err), 1) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        if (!c.absent.empty()) {
            EXPECT_EQ(err.find(c.absent), std::string::npos) << err;
        }
        ExpectNoControlByte(err, "standard error");
    }
}

// The controls that turn a line's direction or break it (U+200E..U+200F, U+202A..U+202E,
// U+2066..U+2069, U+2028..U+2029) show as \uNNNN wherever they come from: a file's name, a
// command's, a word given, a path a tool wrote, and a document's texts in the score text, the
// layout listing and a dialog.
TEST_F(ControlBytes, DirectionControlsShowAsEscapesWhereverTheyComeFrom) {
    const std::string rlo = "\xE2\x80\xAE", lri = "\xE2\x81\xA6", ls = "\xE2\x80\xA8", lrm = "\xE2\x80\x8E";
    Start("controlbytes",
          "staff 1 name \"Fl" + rlo + "etu\\u2066a\\u2029b\" clef treble\nmusic 1 1\n  C4:1\n");
    const std::string missing = (dir / ("a" + rlo + "nosj.json")).string();
    const struct {
        std::string args;
        int status;
        std::string message;
    } cases[] = {
        {"dump '" + missing + "'", 1, "cannot open " + (dir / "a\\u202Enosj.json").string() + ": "},
        {"run " + doc.string() + " 'Modify/T" + lri + "x'", 2, "no command 'Modify/T\\u2066x'"},
        {"'du" + ls + "mp'", 2, "unknown command 'du\\u2028mp'"},
        {"run " + doc.string() + " 'Music/Respell Notes' --select '1" + lrm + "'", 2, "not '1\\u200E'"},
        {"run " + doc.string() + " \"Miscellaneous/Export to spreadsheet...\" --select all --set '1=" +
             (dir / ("t" + rlo + "txt.exe")).string() + "'",
         0, "\nwrote " + (dir / "t\\u202Etxt.exe").string() + "\n"},
        {"dump " + doc.string() + " --score", 0,
         "staff 1 name \"Fl\\u202Eetu\\u2066a\\u2029b\" clef treble\n"},
        {"dump " + doc.string() + " --layout", 0, "staff 1 \"Fl\\u202Eetu\\u2066a\\u2029b\" at 0\n"},
        {"run " + doc.string() + " 'Layout/Staff List Manager...' --show-dialog -o " + out.string(), 1,
         "Fl\\u202Eetu\\u2066a\\u2029b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        std::string output, err;
        EXPECT_EQ(Muvora(c.args, &output, &err), c.status) << err;
        EXPECT_NE((output + err).find(c.message), std::string::npos) << output << err;
        ExpectNoLayoutControl(output, "standard output");
        ExpectNoLayoutControl(err, "standard error");
    }
    // The score text builds the same document again.
    const std::string score = Output("dump " + doc.string() + " --score");
    std::ofstream(dir / "again.txt") << score;
    ASSERT_EQ(Muvora("new " + out.string() + " --force --from " + (dir / "again.txt").string()), 0);
    EXPECT_EQ(ReadWholeFile(out), ReadWholeFile(doc));
}

} // namespace
