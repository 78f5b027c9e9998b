// Names given on the command line and texts in a document reach the terminal without their control
// bytes: messages, the score text and the layout listing show them as \xNN.
#include <string>

#include "childrun.h"

namespace {

struct ControlBytes : ChildRun {};

// The output holds no control byte but its line breaks.
void ExpectNoControlByte(const std::string& out, const std::string& what) {
    for (char byte : out)
        EXPECT_TRUE(byte == '\n' || (static_cast<unsigned char>(byte) >= 0x20 && byte != 0x7F))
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
