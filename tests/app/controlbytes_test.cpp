// Names given on the command line and texts in a document reach the terminal without their control
// bytes: messages, the score text and the layout listing show them as \xNN.
#include <string>

#include "childrun.h"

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

} // namespace
