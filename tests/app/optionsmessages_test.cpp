// The command line's options and messages: an option, a part, a key or a value that names nothing
// is refused by what it names and what there is; what a user most likely meant is said; a failure of
// the system names its file; and a run that would do nothing for its switches says which.
#include "childrun.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct OptionsAndMessages : ChildRun {
    void SetUp() override {
        Start("messages", "staff 1\nstaff 2\nstaff 3\nmeasure 1-2\nmusic 1 1\n C5:4 D5:4 E5:2 | F5:1\n"
                          "music 2 1\n C4:1 | C4:1\nmusic 3 1\n C3:1 | r:1\n");
    }
};

TEST_F(OptionsAndMessages, WhatNamesNothingIsRefusedByWhatThereIs) {
    const std::string d = doc.string(), o = out.string();
    std::ofstream(dir / "bad.txt") << "stave 1\n";
    fs::create_symlink("loop", dir / "loop");
    const std::string loop = (dir / "loop").string(), under = d + "/x.json";
    struct Case {
        std::string args;
        int status;
        std::string says;   // in stderr
        std::string absent; // not in stderr
    } const cases[] = {
        // A part the document lacks, by the parts it has; one it has, and the score, run.
        {"run " + d + " Transpose --select all --part 99 -o " + o, 2,
         "muvora: --part 99: the document has extracted parts 1 to 3 (one per staff; 0 is the score)\n", ""},
        {"run " + d + " Transpose --select all --part 4 -o " + o, 2, "--part 4: the document has", ""},
        {"run " + d + " Transpose --select all --part 3 -o " + o, 0, "undo edit: MV Transpose", ""},
        {"run " + d + " Transpose --select all --part 0 -o " + o, 0, "undo edit: MV Transpose", ""},
        // An unknown option names the command's options a letter or two away.
        {"run " + d + " Transpose --selct all", 2, "muvora: unknown option --selct; did you mean --select?\n",
         ""},
        {"run " + d + " Transpose --selct=all", 2, "; did you mean --select?\n", ""},
        {"run " + d + " Transpose --sett 1=1", 2, "unknown option --sett; did you mean --set?\n", ""},
        {"dump " + d + " --scor", 2, "unknown option --scor; did you mean --score?\n", ""},
        {"new " + d + " --forse", 2, "unknown option --forse; did you mean --force?\n", ""},
        {"run " + d + " Transpose --bogus", 2, "unknown option --bogus\n", "did you mean"},
        // A key the suite takes no press of is no hot key; a spacing key is one.
        {"keys " + d + " control+up --select 1:1 -o " + o, 2,
         "muvora: 'control+up' is no hot key; the hot keys are option+up and option+down (Cross-Staff), "
         "command+keypad*, command+option+keypad+ and command+option+keypad- (Align), and shift+keypad+ and "
         "shift+keypad- (spacing, also with option, control or both)\n",
         ""},
        {"keys " + d + " option+down,shift+up --select 1:1 -o " + o, 2, "'shift+up' is no hot key", ""},
        {"keys " + d + " command+option+up --select 1:1 -o " + o, 2, "'command+option+up' is no hot key", ""},
        {"keys " + d + " shift+control+keypad+ --select 1:1 -o " + o, 0, "", "no hot key"},
        // A dialog of its own is reached through the dialog script.
        {"run " + d + " Harmonics... --set 1=1", 2,
         "muvora: Music/Harmonics... has a dialog of its own, which --set does not reach; give its steps "
         "with "
         "--dialog SCRIPT (--show-dialog prints the dialog with its items)\n",
         ""},
        // A document given as a score text is said to be one.
        {"new " + (dir / "made.json").string() + " --from " + d, 1,
         "; it is a document, not a score text (muvora dump " + d + " --score prints its score text)\n", ""},
        {"new - --from - <" + d, 1, "; it is a document, not a score text (muvora dump - --score", ""},
        {"new " + (dir / "made.json").string() + " --from " + (dir / "bad.txt").string(), 1,
         "bad.txt: line 1", "it is a document"},
        // A link loop or a file taken for a folder names the file.
        {"run " + d + " Transpose --select all -o " + loop, 1,
         "muvora: " + loop + ": Too many levels of symbolic links; the command was not run\n", ""},
        {"run " + under + " Transpose --select all", 1, "muvora: " + under + ": Not a directory; the command",
         ""},
        {"keys " + d + " option+down --select 1:1 -o " + under, 1,
         "muvora: " + under + ": Not a directory; the command was not run\n", ""},
        {"run " + loop + " Transpose --select all -o " + o, 1, loop + ": Too many levels of symbolic links",
         ""},
    };
    const std::string original = ReadWholeFile(doc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        fs::remove(out);
        std::string err;
        EXPECT_EQ(Muvora(c.args, nullptr, &err), c.status) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        if (!c.absent.empty()) {
            EXPECT_EQ(err.find(c.absent), std::string::npos) << err;
        }
        EXPECT_EQ(fs::exists(out), c.status == 0);
        EXPECT_EQ(ReadWholeFile(doc), original);
        EXPECT_FALSE(fs::exists(dir / "made.json"));
    }
}

// A tag without records prints nothing and says so on stderr; the answer, empty, is no failure.
TEST_F(OptionsAndMessages, ATagWithoutRecordsIsSaidToHaveNone) {
    std::string printed, err;
    EXPECT_EQ(Muvora("dump " + doc.string() + " --tag XXXX", &printed, &err), 0);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(err, "muvora: " + doc.string() + " holds no record of tag XXXX (muvora dump " + doc.string() +
                       " lists every record)\n");
    EXPECT_EQ(Muvora("dump - --tag 'E\\x02cn' <" + doc.string(), &printed, &err), 0);
    EXPECT_EQ(err,
              "muvora: standard input holds no record of tag E\\x02cn (muvora dump - lists every record)\n");
    EXPECT_EQ(Muvora("dump " + doc.string() + " --tag SOMS", &printed, &err), 0);
    EXPECT_NE(printed.find("SOMS {cmper=2 inci=0}"), std::string::npos) << printed;
    EXPECT_EQ(err, "");
}

// A radio group's choice is set by its text in either language, as the dialog script picks it: the
// run reads the value the choice has.
TEST_F(OptionsAndMessages, ARadioChoiceIsSetByItsText) {
    const auto transcript = [&](const std::string& set) {
        std::string err;
        const int status =
            Muvora("run " + doc.string() + " 160 --select 1:1 --audit --set " + set, nullptr, &err);
        return std::to_string(status) + "\n" + err;
    };
    const std::string list = transcript("4=0"), chart = transcript("4=1");
    ASSERT_NE(list, chart);
    EXPECT_NE(list.find("window: dialog 21018"), std::string::npos) << list; // the list of pitches
    for (const char* set : {"4=List", "4=list", "'Show results as=List'", "4=Liste"}) {
        EXPECT_EQ(transcript(set), list) << set;
    }
    for (const char* set : {"4=Chart", "4=TAKT"}) {
        EXPECT_EQ(transcript(set), chart) << set;
    }
    std::string err;
    EXPECT_EQ(Muvora("run " + doc.string() + " 160 --select 1:1 --set 4=Lst", nullptr, &err), 2);
    EXPECT_NE(err.find("muvora: --set 4=Lst: takes a whole number from 0 to 2 or a choice by its text "
                       "(List=0, Chart=1), not 'Lst'\n"),
              std::string::npos)
        << err;
}

// A radio group's choice by number counts from 0 in --set, as muvora options shows the values, and
// from 1 in a dialog script, as the buttons stand: both forms stay, and the help says which is
// which. A script's number no button has is refused, naming the choices by the numbers it takes.
TEST_F(OptionsAndMessages, ARadioChoiceCountsFromZeroInSetAndFromOneInAScript) {
    struct Case {
        std::string how, reads; // the choice as given; the value the run reads
    } const cases[] = {
        {"--set Align=1", " 6=1 "},
        {"--set Align=2", " 6=2 "},
        {"--dialog \"pick 'Align'=2; press Go\"", " 6=1 "},
        {"--dialog \"pick 'Align'=3; press Go\"", " 6=2 "},
        {"--dialog \"set 'Align'='to average distance'; press Go\"", " 6=2 "},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(Muvora("run " + doc.string() + " 129 --select all --audit " + c.how + " -o " + out.string(),
                         nullptr, &err),
                  0)
            << c.how << "\n"
            << err;
        EXPECT_NE(err.find("options: tool 29 page 1 reads"), std::string::npos) << c.how << "\n" << err;
        EXPECT_NE(err.find(c.reads), std::string::npos) << c.how << "\n" << err;
    }
    const std::string choices =
        "the script picks a choice that 'Align' lacks (it takes 1 to 4, counted from 1: "
        "1 'to nearest element', 2 'to farthest element', 3 'to average distance', 4 'set "
        "to value on the right'; or a choice's text), at step 1 (";
    for (const char* pick : {"0", "5", "'nearest'"}) {
        std::string err;
        EXPECT_EQ(Muvora("run " + doc.string() + " 129 --select all --dialog \"pick 'Align'=" + pick +
                             "; press Go\" -o " + out.string(),
                         nullptr, &err),
                  1)
            << err;
        EXPECT_NE(err.find(choices), std::string::npos) << pick << "\n" << err;
    }
    const std::string help = Output("help run");
    EXPECT_NE(help.find("its value, counted from 0 as muvora options shows it"), std::string::npos) << help;
    EXPECT_NE(help.find("a radio group's choice by number counts from 1"), std::string::npos) << help;
}

// A --cancel-at past the run's last progress call is said in a warning, as an answer no question
// took is: the run went to its end and stands.
TEST_F(OptionsAndMessages, ACancelNoProgressCallMetIsSaidInAWarning) {
    const std::string transpose =
        "run " + doc.string() + " Transpose --select all --set 'Plus Octaves=1' -o " + out.string();
    std::string err;
    EXPECT_EQ(Muvora(transpose + " --cancel-at 3", nullptr, &err), 0) << err;
    EXPECT_NE(err.find("\nwarning: no progress call 3: the run made 2\n"), std::string::npos) << err;
    EXPECT_TRUE(fs::exists(out));
    // One it made cancels, and says nothing of the kind.
    fs::remove(out);
    EXPECT_EQ(Muvora(transpose + " --cancel-at 2", nullptr, &err), 1) << err;
    EXPECT_NE(err.find("was cancelled at progress call 2"), std::string::npos) << err;
    EXPECT_EQ(err.find("warning:"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(out));
    // The calls count from 1: a cancel at none is refused, not run to its end without a word.
    EXPECT_EQ(Muvora(transpose + " --cancel-at 0", nullptr, &err), 2) << err;
    EXPECT_NE(err.find("--cancel-at takes a whole number from 1 to 1000000, not '0'"), std::string::npos)
        << err;
    EXPECT_FALSE(fs::exists(out));
}

// A tool whose every "do this?" switch is off does nothing: Rests, Transfer, Modify Slurs and
// Expressions, which run on over the music, are refused as Playback is, naming the switches, with
// the dialog too, the line being the message; a switch on runs.
TEST_F(OptionsAndMessages, ARunWithEverySwitchOffIsRefusedNamingTheSwitches) {
    const std::string original = ReadWholeFile(doc);
    const std::string rests =
        "every switch that makes it act is off; set one on (--set N=on): 1 'Split whole "
        "rests in time signatures like 3/2, 6/2, 9/2, ...', 2 'Split half rests in time "
        "signatures like 3/4, 6/4, 9/4, ...', 3 'Split quarter rests in time signatures "
        "like 3/8, 6/8, 9/8, ...', 4 'Minimize rests by expanding the preceding notes', 8 "
        "'Divide note values in halves by inserting rests', 14 'Center whole-measure "
        "rests in measure'; the document is unchanged\n";
    const std::string playback = "every switch that makes it act is off; set one on (--set N=on): 1 'Make "
                                 "glissandi play back?', 8 'Make hairpins play back";
    const std::string off = " ended without changing anything: every switch that makes it act is off; set "
                            "one on (--set N=on): 1 '";
    struct Case {
        std::string args, says;
    } const cases[] = {
        {"Rests --select all", "muvora: Modify/Rests... ended without changing anything: " + rests},
        {"Rests --select all --set 5=on --set 15=off", rests},
        {"Rests --select all --dialog 'press Go'",
         "muvora: Modify/Rests... ended without changing anything: " + rests},
        {"Transfer... --select all",
         "muvora: Modify/Transfer..." + off + "Measure-attached expressions', 4 "},
        {"'Modify Slurs...' --select all",
         "muvora: Modify/Modify Slurs..." + off + "Convert measure-attached to note-attached', 3 "},
        {"Expressions... --select all",
         "muvora: Modify/Expressions..." + off +
             "Convert measure-attached expressions into per-staff ones?', 13 "},
        {"167 --select all", "muvora: Modify/Playback... ended without changing anything: " + playback},
        {"167 --select all --dialog 'press Go'", playback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        fs::remove_all(dir / "prefs");
        std::string err;
        EXPECT_EQ(Muvora("run " + doc.string() + " " + c.args + " -o " + out.string(), nullptr, &err), 1);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        // The line says why, so it is the run's message.
        EXPECT_EQ(err.find("without a message"), std::string::npos) << err;
        EXPECT_EQ(err.find("undo edit:"), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(out));
        EXPECT_EQ(ReadWholeFile(doc), original);
    }
    // A switch on: the run stands, changed or not.
    std::string err;
    EXPECT_EQ(Muvora("run " + doc.string() + " Rests --select all --set 14=on", nullptr, &err), 0) << err;
    EXPECT_EQ(err.find("every switch"), std::string::npos) << err;
}

// A sticky folder (mode +t, as /tmp) lets only the file's owner or the folder's replace a file in
// it: another user's run is refused before it runs, as an unwritable target is, and leaves the file
// as it was. Run as the superuser, the children run as other users.
TEST_F(OptionsAndMessages, ASaveTheStickyFolderKeepsOutIsRefusedBeforeTheRun) {
    if (geteuid() != 0 || std::system("command -v setpriv >/dev/null") != 0)
        GTEST_SKIP() << "needs the superuser and setpriv to run as other users";
    constexpr int kFolderOwner = 65534, kFileOwner = 65533, kOther = 12345;
    const fs::path sticky = dir / "sticky";
    fs::create_directory(sticky);
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    ASSERT_EQ(chown(sticky.c_str(), kFolderOwner, kFolderOwner), 0);
    ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
    const fs::path file = sticky / "doc.json";
    fs::copy_file(doc, file);
    ASSERT_EQ(chown(file.c_str(), kFileOwner, kFileOwner), 0);
    ASSERT_EQ(chmod(file.c_str(), 0666), 0);
    const std::string original = ReadWholeFile(file);
    const auto as = [&](int uid, const std::string& args, std::string& err) {
        return System("MUVORA_PREFS_DIR=" + (sticky / "prefs").string() +
                          " setpriv --reuid=" + std::to_string(uid) + " --regid=" + std::to_string(uid) +
                          " --clear-groups " + MUVORA_BIN + " " + args,
                      nullptr, &err);
    };
    const std::string refusal = file.string() + "'s folder " + sticky.string() +
                                " is sticky (mode +t): only the file's owner (user 65533) or the folder's (";
    const std::string transpose = " Transpose --select all --set 'Plus Octaves=1'";
    std::string err;
    // In place, and as the -o of another document.
    EXPECT_EQ(as(kOther, "run " + file.string() + transpose, err), 1);
    EXPECT_EQ(err.rfind("muvora: " + refusal, 0), 0u) << err;
    EXPECT_NE(err.find("; the command was not run (-o OUT writes"), std::string::npos) << err;
    EXPECT_EQ(as(kOther, "run " + doc.string() + transpose + " -o " + file.string(), err), 1);
    EXPECT_EQ(err.rfind("muvora: " + refusal, 0), 0u) << err;
    EXPECT_EQ(as(kOther, "keys " + doc.string() + " option+down --select 1:1 -o " + file.string(), err), 1);
    EXPECT_NE(err.find(refusal), std::string::npos) << err;
    EXPECT_EQ(ReadWholeFile(file), original);
    // The file's owner replaces it.
    EXPECT_EQ(as(kFileOwner, "run " + file.string() + transpose, err), 0) << err;
    EXPECT_NE(ReadWholeFile(file), original);
}

} // namespace
