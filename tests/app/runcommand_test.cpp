// muvora run: a menu command on a document from the command line, its transcript, its exit status,
// and the rule that the document is written only when the command ran.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "runfixture.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status;
    std::string out, err;
};

std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Run : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("muvora-run-" + std::to_string(getpid()));
    fs::path doc = dir / "doc.json", out = dir / "out.json";
    void SetUp() override {
        fs::create_directories(dir);
        std::ofstream(dir / "score.txt") << "staff 1\nstaff 2\nmeasure 1-3\nmusic 1 1\n"
                                            " D4:4 Eb4:4 E4:4 C4:4 | E#4:4 C4:2. | C4:1\n"
                                            "music 2 1\n Fb4:1 | C4:1 | C4:1\n";
        ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "score.txt").string()).status,
                  0);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Each test keeps its preferences (the tools' saved options) to itself; `env` adds variables.
    Outcome Muvora(const std::string& args, const std::string& env = "") {
        const std::string o = (dir / "stdout").string(), e = (dir / "stderr").string();
        const std::string line = "MUVORA_PREFS_DIR=" + (dir / "prefs").string() + " " + env + " " +
                                 MUVORA_BIN + " " + args + " >" + o + " 2>" + e;
        const int raw = std::system(line.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read(o), Read(e)};
    }
    // The saved value of a command's option item, as `muvora options` lists it.
    std::string Saved(const std::string& command, int item) {
        std::istringstream lines(Muvora("options " + command).out);
        std::string line;
        for (int i = 0; i < item && std::getline(lines, line);)
            ++i;
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');)
            fields.push_back(cell);
        return fields.size() > 4 ? fields[4] : "(no item " + std::to_string(item) + ")";
    }
    std::string Score(const fs::path& p) { return Muvora("dump " + p.string() + " --score").out; }
};

TEST_F(Run, RespellNotesWritesTheEditedDocumentAndItsTranscript) {
    const std::string before = Score(doc), original = Read(doc);
    Outcome r = Muvora("run " + doc.string() + " \"Music/Respell Notes\" --select 1:1-2 -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "undo edit: MV Respell Notes\n");
    const std::string after = Score(out);
    EXPECT_NE(after.find("D4:4 D#4:4,f2=0x4"), std::string::npos) << after;
    EXPECT_NE(after.find("F4:4,f2=0x4 C4:2."), std::string::npos) << after;
    EXPECT_NE(after.find("Fb4:1"), std::string::npos) << "staff 2 was not selected\n" << after;
    EXPECT_EQ(Read(doc), original) << "-o leaves the original alone";

    // In place, by its German path and its code.
    for (const char* command : {"\"Noten/Enharmonik korrigieren\" --lang de", "142"}) {
        std::ofstream(doc) << original;
        r = Muvora("run " + doc.string() + " " + command + " --select all");
        ASSERT_EQ(r.status, 0) << command << "\n" << r.err;
        EXPECT_NE(Score(doc).find("E4:1"), std::string::npos) << command << ": Fb4 on staff 2 respelled";
    }
}

// A command that ran and changed nothing leaves the file in place as it was, its time included,
// and says so; -o still gets its copy, and a run that changes the document writes it.
TEST_F(Run, ARunThatChangesNothingDoesNotRewriteTheDocument) {
    std::ofstream(dir / "plain.txt") << "staff 1\nmeasure 1-2\nmusic 1 1\n C4:4 D4:4 E4:4 F4:4 | G4:1\n";
    ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "plain.txt").string()).status, 0);
    const std::string original = Read(doc);
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    struct Case {
        std::string args, err;
    } const cases[] = {
        {"\"Music/Respell Notes\" --select all", "undo edit: MV Respell Notes\nmuvora: Music/Respell Notes "
                                                 "ran and changed nothing in the document; the document is "
                                                 "unchanged and was not written again\n"},
        {"\"Miscellaneous/Export to spreadsheet...\" --select all --set 1=" + (dir / "export.txt").string(),
         "the document is unchanged and was not written again\n"},
        // The target opened by the script's front step: its layout pasted over itself is no change.
        {"Transfer... --from " + doc.string() +
             " --dialog \"tab 'Layout'; check 27=on; region 1-2; press Copy; front; region 1-2; press Paste; "
             "close\"",
         "the document is unchanged and was not written again\n"},
    };
    for (const Case& c : cases) {
        fs::last_write_time(doc, old);
        Outcome r = Muvora("run " + doc.string() + " " + c.args);
        EXPECT_EQ(r.status, 0) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_TRUE(fs::last_write_time(doc) == old) << c.args;
        EXPECT_TRUE(Read(doc) == original) << c.args;
    }
    Outcome copied =
        Muvora("run " + doc.string() + " \"Music/Respell Notes\" --select all -o " + out.string());
    EXPECT_EQ(copied.status, 0) << copied.err;
    EXPECT_NE(copied.err.find("ran and changed nothing in the document; the document is unchanged\n"),
              std::string::npos)
        << copied.err;
    EXPECT_TRUE(Read(out) == original);
    // The help says as much.
    EXPECT_NE(Muvora("help run")
                  .out.find("it is written in place only when the command ran and changed it, "
                            "and to OUT (-o), or to standard output for a DOC of -, whenever "
                            "the command ran, changed or not"),
              std::string::npos);
    // Transposed, it is written in place.
    Outcome changed =
        Muvora("run " + doc.string() + " \"Modify/Transpose...\" --select all --set 'Plus Octaves=1'");
    EXPECT_EQ(changed.status, 0) << changed.err;
    EXPECT_EQ(changed.err.find("changed nothing"), std::string::npos) << changed.err;
    EXPECT_FALSE(fs::last_write_time(doc) == old);
    EXPECT_NE(Score(doc).find("G5:1"), std::string::npos) << Score(doc);
}

// What cannot run as given is refused before anything runs, with what would: the page that reads an
// item, the pages there are, the dialog script that sets the items of a command that always shows
// its dialog, the document's staves and measures, the way to a command's code or to a document.
TEST_F(Run, RefusalsSayWhatWouldWork) {
    const std::string original = Read(doc), score = (dir / "score.txt").string();
    struct Case {
        std::string args;
        int status;
        std::string err;
    } const cases[] = {
        {"Import --set 12=m.mid", 2,
         "--set 12=m.mid: item 12 is on page 2 (Midi); this run is of page 1 (Auricle), which does not read "
         "it (give --page 2 to run that page)"},
        {"Import --page 2 --set 1=cues.txt", 2, "item 1 is on page 1 (Auricle)"},
        {"Import --page 99", 2, "--page 99: Miscellaneous/Import... has pages 1 (Auricle) and 2 (Midi)\n"},
        {"\"Respell Notes\" --page 99", 2, "--page 99: Music/Respell Notes has only page 1\n"},
        {"Harmonics... --page 2", 2, "has a dialog of its own, with no pages to run from"},
        {"Find... --set 3=1 --set \"4=it's\"", 2,
         "Miscellaneous/Find... always opens its dialog, which --set does not reach; give the items in its "
         "dialog: --dialog \"set 15=on; set 17='it''s'; press Go\"\n"},
        {"Find... --set \"4=a=b\"", 2, "--dialog \"set 17='a=b'; press Go\"\n"},
        {"\"Respell Notes\" --select 9:1-3", 2,
         "the selection 9:1-3 does not fit the document, which has staff slots 1 to 2 and measures 1 to 3\n"},
        {"\"Respell Notes\" --select 1-2:5-3", 2, "--select 1-2:5-3: the measure range is reversed"},
        {"\"Respell Notes\" --select 2-1:1", 2, "--select 2-1:1: the staff range is reversed"},
        {"\"Respell Notes\" --set 1=1", 2, "--set 1=1: Music/Respell Notes has no options\n"},
        {"Accidentals --set 3=maybe", 2, "--set 3=maybe: a check box takes on, off, 1 or 0, not 'maybe'"},
        {"999", 2, "no command has code 999; muvora menu lists the commands with their codes"},
    };
    for (const Case& c : cases) {
        Outcome r = Muvora("run " + doc.string() + " " + c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_TRUE(Read(doc) == original) << c.args;
    }
    // The script the refusal gives does what --set meant.
    Outcome found = Muvora("run " + doc.string() + " Find... --select all --dialog \"set 15=on; press Go\"");
    EXPECT_EQ(found.status, 0) << found.err;
    Outcome text = Muvora("run " + score + " \"Respell Notes\"");
    EXPECT_EQ(text.status, 1);
    EXPECT_NE(text.err.find("; a score text becomes a document with muvora new doc.json --from " + score),
              std::string::npos)
        << text.err;
    Outcome help = Muvora("help \"Music/Respell Notes\"");
    EXPECT_EQ(help.status, 2);
    EXPECT_NE(
        help.err.find("is a menu command, not one of muvora's: its options are listed by muvora options "
                      "\"Music/Respell Notes\", and muvora help run tells how to run it"),
        std::string::npos)
        << help.err;
}

// A position of --select lies in its measure, from 0 to its end: one past the end is refused with
// the measure's length, the longest of the staves selected where a staff has a meter of its own.
TEST_F(Run, ASelectedPositionLiesInItsMeasure) {
    std::ofstream(dir / "m.txt") << "staff 1\nstaff 2\nmeasure 1 time 3/4\nmeasure 2 meter 2 4/4\n"
                                    "measure 3 meter 2 score\nmusic 1 1\n C4:2. | D4:4 E4:4 F4:4 | G4:2.\n"
                                    "music 2 1\n C4:2. | D4:1 | E4:2.\n";
    ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "m.txt").string()).status, 0);
    const std::string original = Read(doc);
    struct Case {
        std::string select;
        int status;
        std::string err;
    } const cases[] = {
        {"1:2@9999-3", 2,
         "--select 1:2@9999-3: position 9999 is past the end of measure 2, which lasts 3072 EDUs\n"},
        {"1:1-2@3073", 2, "position 3073 is past the end of measure 2, which lasts 3072 EDUs\n"},
        {"1-2:2@4097-3", 2,
         "position 4097 is past the end of measure 2, which lasts 4096 EDUs on its longest staff selected\n"},
        {"1:2@-5", 2, "--select takes SLOTS:MEASURES"},
        {"1:2@3072-3", 0, "ran and changed nothing"}, // the end of the measure itself
        {"1-2:2@3500-3", 0, "ran and changed nothing"},
        {"2:1-2@4096", 0, "ran and changed nothing"},
    };
    for (const Case& c : cases) {
        Outcome r = Muvora("run " + doc.string() + " \"Respell Notes\" --select " + c.select);
        EXPECT_EQ(r.status, c.status) << c.select << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.select << "\n" << r.err;
        EXPECT_TRUE(Read(doc) == original) << c.select;
    }
}

TEST_F(Run, TheWholeDocumentQuestionIsAnsweredFromTheCommandLine) {
    const std::string original = Read(doc);
    struct Case {
        std::string answers;
        int status;
        std::string err;
        bool written;
    } cases[] = {
        {"--answer yes", 0, "#11: No region selected. Process the whole document? -> yes (script)", true},
        {"--answer 11=no", 1,
         "-> no (script)\nmuvora: Music/Respell Notes did not run; the document is unchanged", false},
        {"--answer \"whole document=yes\"", 0, "-> yes (script)", true},
        {"", 1,
         "alert style 36 #11: No region selected. Process the whole document? -> no (unanswered)\n"
         "muvora: Music/Respell Notes asked a question nobody answered (\"No region selected. Process the "
         "whole "
         "document?\"): answer it with --answer 11=yes or --answer 11=no, or select the music it runs on "
         "with "
         "--select (--select all for the whole document); the document is unchanged\n",
         false},
        {"--answer maybe", 2, "--answer takes yes, no", false},
        // Answers no question took are named as given; the run stands.
        {"--answer \"whole document=yes\" --answer no", 0,
         "-> yes (script)\nwarning: no question took --answer no\n", true},
        {"--select all --answer \"whole document=yes\" --answer no", 0,
         "undo edit: MV Respell Notes\nwarning: no question took --answer \"whole document=yes\"\n"
         "warning: no question took --answer no\n",
         true},
        {"--answer \"Process all=yes\" --answer 11=no", 1,
         "-> no (script)\nwarning: no question took --answer \"Process all=yes\"\nmuvora: Music/Respell "
         "Notes did not run",
         false},
    };
    for (const Case& c : cases) {
        fs::remove(out);
        Outcome r = Muvora("run " + doc.string() + " \"Respell Notes\" " + c.answers + " -o " + out.string());
        EXPECT_EQ(r.status, c.status) << c.answers << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.answers << "\n" << r.err;
        EXPECT_EQ(fs::exists(out), c.written) << c.answers;
        EXPECT_TRUE(Read(doc) == original) << c.answers;
        // Only a run that kept its work lists its undo edit.
        EXPECT_EQ(r.err.find("undo edit:") != std::string::npos, c.written) << c.answers << "\n" << r.err;
        // An answer a question took is not warned of.
        EXPECT_EQ(r.err.find("warning:") != std::string::npos, c.err.find("warning:") != std::string::npos)
            << c.answers << "\n"
            << r.err;
    }
}

TEST_F(Run, RefusedFailedAndCancelledRunsLeaveTheFileUntouched) {
    const std::string original = Read(doc);
    struct Case {
        std::string args;
        int status;
        std::string err;
    } cases[] = {
        {"\"Smart Split Point\" --select 1:1", 1, "Please select measures from two staves"},
        {"\"Smart Split Point\" --select all --set 1=H9", 1, "\"H9\" is no pitch name."},
        {"\"Smart Split Point\" --select all --set 2=C99", 1, "\"C99\" is no pitch name."},
        // A dialog nobody answers: the host cancels it, and the run says which it was.
        {"Find --select all", 1,
         "dialog: dialog 10032: left open by the script and cancelled\n"
         "muvora: Miscellaneous/Find... showed its dialog 10032, which nobody answered (give its steps "
         "with --dialog); it was cancelled; the document is unchanged\n"},
        {"Accidentals --select all --keys command", 1, "showed its dialog 10041, which nobody answered"},
        {"About", 1, "About... showed its dialog 20298, which nobody answered"}, // the About box
        {"Accidentals --select all --dialog \"press Cancel\"", 1,
         "Music/Accidentals... was cancelled in its dialog; the document is unchanged"},
        {"\"Beam Breaker\" --select all --dialog \"set 'Break primary beams on beats?'=on; press Cancel\"", 1,
         "Music/Beam Breaker... was cancelled in its dialog; the document is unchanged"},
        // The codes the menu prints below 100 name their commands, not the tools of those numbers.
        {"2 --select all --dialog \"press Cancel\"", 1, "Music/Beam Breaker... was cancelled in its dialog"},
        {"4 --dialog \"press Cancel\"", 1,
         "Miscellaneous/Text Expression Sorter... was cancelled in its dialog"},
        {"Accidentals --select all --dialog \"set 'Frobnicate'=on; press Go\"", 1,
         "the dialog script did not go through (dialog 10041: the script names 'Frobnicate', which "
         "the dialog lacks, at step 1 (set 'Frobnicate'=on); the script stops there: the step after it "
         "is not played)"},
        // A button or a label given a value: the run would go on what the user never chose.
        {"\"Add Cue Notes...\" --select 1:1 --dialog \"rows 2; set 2=4; press Go\"", 1,
         "the dialog script did not go through (dialog 10024: item 2 is a button; `press 2` presses it, "
         "at step 2 (set 2=4); the script stops there"},
        {"\"Add Cue Notes...\" --select 1:1 --dialog \"rows 2; set 10=4; press Go\"", 1,
         "(dialog 10024: item 10 is a label, which takes no value; `set 11=VALUE` sets the item it names, "
         "at step 2 (set 10=4)"},
        {"Accidentals --dialog \"press Go\" --set 4=1", 2, "--set runs without the dialog"},
        {"Accidentals --show-dialog --set 4=1", 2, "--set runs without the dialog"},
        {"Accidentals --show-dialog=yes", 2, "--show-dialog takes no value"},
        {"Respel", 2, "no command 'Respel'; did you mean:\n  Music/Respell Notes"},
        {"6", 2, "6 names more than one command"},
        {"\"Respell Notes\" --select 1-3:1-2", 2, "does not fit the document"},
        {"\"Respell Notes\" --select 1:x", 2, "--select takes SLOTS:MEASURES"},
        {"Accidentals --set 4=2", 2, "--set 4=2: a check box takes on, off, 1 or 0, not '2'"},
        {"Accidentals --set Frobnicate=1", 2, "has no item 'Frobnicate'"},
        {"Accidentals --keys alt", 2, "--keys takes option, shift and command"},
        {"Accidentals --lang fr", 2, "--lang takes en or de"},
        {"Music/Harmonics --set 1=1", 2, "has a dialog of its own"},
        {"Transpose --select all --set 1=maj5", 1, "\"maj5\" is not an interval. Examples: -maj3"},
        {"Transpose --select all --set 1=+maj --set 2=1", 1, "is not an interval"},
        {"\"Replace Pitches\" --select all --set 1=G --set 2=X#", 1, "\"X#\" is not a pitch name."},
    };
    for (const Case& c : cases) {
        Outcome r = Muvora("run " + doc.string() + " " + c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_TRUE(Read(doc) == original) << c.args;
    }
    EXPECT_EQ(Muvora("run " + (dir / "missing.json").string() + " 142").status, 1);
}

// A script step the dialog cannot take ends the script: the Go after it is never pressed, so the
// tool does not run and the dialog's options are not saved; the run fails naming the step. The
// same script without the bad step runs and saves them.
TEST_F(Run, AFailedScriptStepPlaysNothingAfterIt) {
    std::ofstream(dir / "h2.txt") << "staff 1\nmeasure 1\nmusic 1 1\n C4+C5:4 C4+F4:4 D4+F4:4 G4:4\n";
    const fs::path chords = dir / "h2.json";
    ASSERT_EQ(Muvora("new " + chords.string() + " --force --from " + (dir / "h2.txt").string()).status, 0);
    const auto prefs = [&] {
        std::string all;
        if (fs::exists(dir / "prefs"))
            for (const auto& f : fs::directory_iterator(dir / "prefs"))
                all += Read(f.path());
        return all;
    };
    struct Case {
        std::string command, good, bad, failure, edit;
    } const cases[] = {
        {chords.string() + " \"Music/Harmonics...\"", "set 13=on; press Go; close",
         "set 13=on; set 99=on; press Go; close",
         "the dialog script did not go through (dialog 20129: the script names item 99, which the dialog "
         "lacks, at step 2 (set 99=on); the script stops there: 2 steps after it are not played); the "
         "document is unchanged",
         "undo edit: MV Harmonics"},
        {doc.string() + " \"Beam Breaker\"", "set 'Break primary beams on beats?'=on; press Go",
         "set 'Break primary beams on beats?'=on; set 'Frobnicate'=on; press Go",
         "the script names 'Frobnicate', which the dialog lacks, at step 2", "undo edit: MV Beam Breaker"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir / "prefs");
        const std::string file = c.command.substr(0, c.command.find(' '));
        const std::string original = Read(file);
        Outcome r =
            Muvora("run " + c.command + " --select all --dialog \"" + c.bad + "\" -o " + out.string());
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.failure), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("undo edit:"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out));
        EXPECT_TRUE(Read(file) == original);
        const std::string kept = prefs();
        // What the bad script saved is what a cancelled dialog saves; the good script saves more.
        fs::remove_all(dir / "prefs");
        Muvora("run " + c.command + " --select all --dialog \"press Cancel\"");
        EXPECT_EQ(kept, prefs()) << c.bad;
        r = Muvora("run " + c.command + " --select all --dialog \"" + c.good + "\" -o " + out.string());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(c.edit), std::string::npos) << r.err;
        EXPECT_NE(kept, prefs()) << c.good;
        fs::remove(out);
    }
    EXPECT_EQ(Saved("\"Beam Breaker\"", 1), "1");
}

TEST_F(Run, CancellingAtAProgressCallLeavesTheFileUntouched) {
    // The second region driver reports every 40th measure step: 40 measures of one staff, walked in
    // each of the four shown layers, make four progress calls.
    std::string text = "staff 1\nmeasure 1-40\nmusic 1 1\n";
    for (int m = 1; m <= 40; ++m)
        text += std::string(m > 1 ? " | " : " ") + "D4:4 Eb4:4 E4:4 C4:4";
    std::ofstream(dir / "long.txt") << text << "\n";
    ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "long.txt").string()).status, 0);
    const std::string original = Read(doc);
    Outcome r = Muvora("run " + doc.string() + " \"Respell Notes\" --select all --cancel-at 4");
    EXPECT_EQ(r.status, 1) << r.err;
    // The run says it was cancelled, and at which progress step.
    EXPECT_NE(
        r.err.find("muvora: Music/Respell Notes was cancelled at progress call 4 (step 4 of 160, staff 1, "
                   "measure 40); the document is unchanged\n"),
        std::string::npos)
        << r.err;
    EXPECT_TRUE(Read(doc) == original);
    EXPECT_EQ(Muvora("run " + doc.string() + " \"Respell Notes\" --select all --cancel-at 5").status, 0);
    EXPECT_FALSE(Read(doc) == original);
}

TEST_F(Run, FillPadsMeasuresWithRestsAndCalculateDurationReportsTheLength) {
    std::ofstream(dir / "short.txt") << "staff 1\nmeasure 1-2\nmusic 1 1\n C4:2 | C4:1\n";
    ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "short.txt").string()).status, 0);
    Outcome r = Muvora("run " + doc.string() + " Music/Fill --select all");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string filled = Score(doc);
    EXPECT_NE(filled.find("C4:2 =r@C4{f=0x80000000}:4"), std::string::npos) << filled;
    // With the non-empty measures left alone nothing is padded.
    std::ofstream(dir / "short.txt") << "staff 1\nmeasure 1-2\nmusic 1 1\n C4:2 | C4:1\n";
    ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "short.txt").string()).status, 0);
    const std::string unfilled = Score(doc);
    r = Muvora("run " + doc.string() + " Music/Fill --select all --set \"Fill non-empty measures=0\"");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Score(doc), unfilled);

    r = Muvora("run " + doc.string() + " \"Calculate Duration\" --select all");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(
        r.err.find(
            "undo edit: MV Calculate Duration\nalert style 0: Calculated duration of the selected region is"),
        std::string::npos)
        << r.err;
}

// Measures of 4/4, 4/4, 3/4 and 6/8: 60 from measure 3, half of that (a relative 500) from measure
// 4. A region takes the tempo in force where it starts, however it is found; a cancelled reading
// of the tempi shows no figure and the run says it was cancelled.
TEST_F(Run, CalculateDurationTakesTheTempoInForceAndShowsNoPartOfIt) {
    std::ofstream(dir / "tempi.txt") << "staff 1\nmeasure 1-2\nmeasure 3 time 3/4\nmeasure 4 time 6/8\n"
                                        "music 1 1\n C4:1 | C4:1 | C4:2. | C4:4. C4:4.\n"
                                        "record otAC 3/0 000000000000010000040000\n"
                                        "record otAC 4/0 00000000f401000000000100\n";
    ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "tempi.txt").string()).status, 0);
    const std::string original = Read(doc);
    const std::string told = "alert style 0: Calculated duration of the selected region is 0 minutes, ";
    struct Case {
        const char* select;
        const char* seconds;
    } const cases[] = {
        {"1:4-4", "   6.000"}, {"1:4@1024-4", "   4.000"}, {"1:3-4", "   9.000"}, {"all", "  13.000"}};
    for (const Case& c : cases) {
        const Outcome r = Muvora("run " + doc.string() + " \"Calculate Duration\" --select " + c.select);
        ASSERT_EQ(r.status, 0) << c.select << "\n" << r.err;
        EXPECT_NE(r.err.find(told + c.seconds + " seconds. -> ok (shown)\n"), std::string::npos)
            << c.select << "\n"
            << r.err;
    }
    // Four measures, four progress calls: a cancel at any of them.
    for (int at = 1; at <= 4; ++at) {
        const Outcome r = Muvora("run " + doc.string() + " \"Calculate Duration\" --select all --cancel-at " +
                                 std::to_string(at));
        EXPECT_EQ(r.status, 1) << at << "\n" << r.err;
        EXPECT_EQ(r.err.find("Calculated duration"), std::string::npos) << at << "\n" << r.err;
        EXPECT_NE(r.err.find("Calculate Duration was cancelled at progress call " + std::to_string(at)),
                  std::string::npos)
            << at << "\n"
            << r.err;
    }
    EXPECT_TRUE(Read(doc) == original);
}

// A measure of sixty quarters after one note: fifty-nine quarter rests, however many that is.
TEST_F(Run, FillPadsAMeasureOfAnyLength) {
    std::ofstream(dir / "long.txt") << "staff 1\nmeasure 1 time 60/4\nmusic 1 1\n C5:4\n";
    ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "long.txt").string()).status, 0);
    const Outcome r = Muvora("run " + doc.string() + " \"Fill...\" --select all --page 1");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string filled = Score(doc);
    std::string expected = "resaved C5:4";
    for (int k = 0; k < 58; ++k)
        expected += " =r:4,f=0x80000000";
    expected += " =r@C4{id=0,f=0x80000000}:4,f=0x81000000\n";
    EXPECT_NE(filled.find(expected), std::string::npos) << filled;
}

TEST_F(Run, SetItemsApplyToThisRunOnly) {
    // "Put sharps/flats on all notes" is on in the tool's defaults: Eb4 shows its flat, frozen.
    const std::string shown = "Eb4{f=0x1000002}";
    Outcome r = Muvora("run " + doc.string() + " Accidentals --select 1:1 -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("undo edit: MV Accidentals\nhost command: TOSe\nhost command: MUTi"),
              std::string::npos)
        << r.err;
    EXPECT_NE(Score(out).find(shown), std::string::npos) << Score(out);
    // Switched off by label, then by number with a value in words: for that run only.
    for (const char* set : {"--set \"Put sharps/flats on all notes=0\"", "--set 3=off"}) {
        r = Muvora("run " + doc.string() + " Accidentals --select 1:1 " + set + " -o " + out.string());
        ASSERT_EQ(r.status, 0) << set << "\n" << r.err;
        EXPECT_EQ(Score(out).find(shown), std::string::npos) << set << "\n" << Score(out);
    }
    r = Muvora("run " + doc.string() + " Accidentals --select 1:1 -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(Score(out).find(shown), std::string::npos) << "the saved options are as they were";
}

// A label may hold "=" itself: the longest text before an "=" that names an item is the item, and
// the rest its value. Measure 3 is empty, so it takes the width for empty measures.
TEST_F(Run, ALabelHoldingAnEqualsSignNamesItsItem) {
    std::ofstream(dir / "w.txt") << "staff 1\nmeasure 1-3 time 3/4\nmusic 1 1\n C4:2. | D4:4 E4:4 F4:4\n";
    ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "w.txt").string()).status, 0);
    const std::string original = Read(doc);
    for (const char* set : {"2=300", "\"Width for empty measures (0=don't set):=300\"",
                            "\"width for empty measures (0=don't set)=300\""}) {
        Outcome r = Muvora("run " + doc.string() + " \"Measure Widths...\" --select all --set " + set +
                           " -o " + out.string());
        ASSERT_EQ(r.status, 0) << set << "\n" << r.err;
        EXPECT_NE(Score(out).find("measure 3 time 3/4 key C width 261"), std::string::npos) << set << "\n"
                                                                                            << Score(out);
    }
    // A label none of the texts names is refused with each of them.
    Outcome r =
        Muvora("run " + doc.string() +
               " \"Measure Widths...\" --select all --set \"Width for empty bars (0=don't set):=300\"");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(
        r.err.find("tool 38 has no item 'Width for empty bars (0' (see muvora options); 'Width for empty "
                   "bars (0=don't set):' names no item either"),
        std::string::npos)
        << r.err;
    EXPECT_TRUE(Read(doc) == original);
}

// A "More" page's Go saves its items under its own tool, which has no menu item; its tool form lists
// them with the value saved.
TEST_F(Run, AMorePagesSavedItemsAreListedByItsToolForm) {
    ASSERT_EQ(Saved("tool:28", 2), "1"); // "Maintain layer order"
    Outcome r =
        Muvora("run " + doc.string() +
               " \"Process extracted parts\" --select all --dialog \"press More; set 12=off; press Go; "
               "press Cancel\"");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(Saved("tool:28", 2), "0");
}

// Through the options dialog as the user goes: Go saves the options and runs the tool once, as a
// run on those options would; Cancel changes nothing; Defaults refills the dialog.
TEST_F(Run, TheDialogsGoSavesTheOptionsAndRunsTheTool) {
    const std::string original = Read(doc), naturals = "'Put naturals on all notes'";
    ASSERT_EQ(Saved("Accidentals", 4), "1");
    Outcome r = Muvora("run " + doc.string() + " Accidentals --select all --dialog \"set " + naturals +
                       "=off; press Go\" -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "undo edit: MV Accidentals\nhost command: TOSe\nhost command: MUTi\n");
    EXPECT_EQ(Saved("Accidentals", 4), "0");
    const std::string byDialog = Score(out);
    EXPECT_NE(byDialog, Score(doc));
    ASSERT_EQ(Muvora("run " + doc.string() + " Accidentals --select all --set 4=0 -o " + out.string()).status,
              0);
    EXPECT_EQ(Score(out), byDialog);

    fs::remove(out);
    const std::string prefs = Read(dir / "prefs" / "com.muvora.host.plugins.MuvoraProPrefs.json");
    ASSERT_FALSE(prefs.empty());
    r = Muvora("run " + doc.string() + " Accidentals --select all --dialog \"set " + naturals +
               "=on; press Cancel\" -o " + out.string());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "muvora: Music/Accidentals... was cancelled in its dialog; the document is unchanged\n");
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(Read(dir / "prefs" / "com.muvora.host.plugins.MuvoraProPrefs.json"), prefs);

    r = Muvora("run " + doc.string() +
               " Accidentals --select all --dialog \"show; press Defaults; show; press Go\"");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string unticked = "  18 check [ ]\n", ticked = "  18 check [x]\n";
    const size_t second = r.out.find("dialog 10041", 1);
    ASSERT_NE(second, std::string::npos) << r.out;
    EXPECT_NE(r.out.substr(0, second).find(unticked), std::string::npos) << r.out;
    EXPECT_NE(r.out.substr(second).find(ticked), std::string::npos) << r.out;
    EXPECT_EQ(Saved("Accidentals", 4), "1");
    EXPECT_FALSE(Read(doc) == original);
}

// Compare Entries' dialog is modeless: one script reads one region, then compares another, whose
// difference it lists and marks with a text expression in the measure.
TEST_F(Run, AModelessDialogReadsOneRegionThenComparesAnother) {
    std::ofstream(dir / "pair.txt") << "staff 1\nmeasure 1-4\nmusic 1 1\n"
                                       " C4:4 D4:4 E4:2 | G4:1 | C4:4 F4:4 E4:2 | G4:1\n";
    ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "pair.txt").string()).status, 0);
    EXPECT_EQ(Muvora("dump " + doc.string() + " --tag SODY").out, "");
    Outcome r =
        Muvora("run " + doc.string() +
               " \"Compare Entries\" --dialog \"region 1-2; press Read; region 3-4; press Compare; show; "
               "close\" -o " +
               out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "undo edit: MV Compare Entries\nundo edit: MV Compare Entries\n");
    EXPECT_NE(r.out.find("  174 list 1 row(s)\n      [ ] 1 \"meas 3\"\n"), std::string::npos) << r.out;
    const std::string marks = Muvora("dump " + out.string() + " --tag SODY").out;
    EXPECT_EQ(marks.rfind("SODY {cmper=3 inci=0}", 0), 0u) << marks;
    EXPECT_EQ(std::count(marks.begin(), marks.end(), '\n'), 1) << marks;
    // The music stays; the marked measure carries the flag of a measure holding expressions, and the
    // marker's definition and assignment are added.
    std::string expected =
        Score(doc) +
        "expression 1 \"^font(Times)^size(12)NOTE\"\nassign 3 list=1 1 at 1024 offset -260\n"
        // the text block's words that the expression line does not give
        "record SOTX 1/0 0100000000000000640000000000081800000000000000007078000000000000000000000000"
        "000000000000000000000000\n";
    const std::string measures = "measure 1-4 time 4/4 key C\n";
    ASSERT_NE(expected.find(measures), std::string::npos) << expected;
    expected.replace(
        expected.find(measures), measures.size(),
        "measure 1-2 time 4/4 key C\nmeasure 3 time 4/4 key C flags2 0x4000\nmeasure 4 time 4/4 key C\n");
    EXPECT_EQ(Score(out), expected);
}

// --show-dialog prints each dialog as it opens, in the run's language.
TEST_F(Run, ShowDialogPrintsTheDialogInEitherLanguage) {
    struct Case {
        const char* lang;
        std::vector<std::string> lines;
    } cases[] = {
        {"en",
         {"  1 button \"Go\"\n  2 button \"Cancel\"\n",
          "  16 label \"Put naturals on all notes:\" for 18\n"}},
        {"de",
         {"  1 button \"Start\"\n  2 button \"Abbruch\"\n",
          "  16 label \"Auflösungszeichen an allen Noten setzen:\" for 18\n"}},
    };
    for (const Case& c : cases) {
        Outcome r = Muvora("run " + doc.string() +
                           " 141 --select all --show-dialog --dialog \"press Cancel\" --lang " + c.lang);
        EXPECT_EQ(r.status, 1) << c.lang;
        EXPECT_EQ(r.out.rfind("dialog 10041 ", 0), 0u) << c.lang << "\n" << r.out;
        for (const std::string& line : c.lines)
            EXPECT_NE(r.out.find(line), std::string::npos) << c.lang << ": " << line << "\n" << r.out;
    }
}

// A bundle of the plug-in that lacks one tool's dialog resource: the tool says so and does not run.
TEST_F(Run, AMissingDialogResourceIsReportedAndNothingRuns) {
    const fs::path plugin = std::getenv("MUVORA_PLUGIN"), contents = plugin.parent_path().parent_path();
    const fs::path copy = dir / "Muvora.bundle" / "Contents";
    fs::create_directories(copy / "MacOS");
    fs::copy(contents / "Resources", copy / "Resources");
    fs::create_symlink(plugin, copy / "MacOS" / plugin.filename());
    ASSERT_TRUE(fs::remove(copy / "Resources" / "10041.nib"));
    const std::string original = Read(doc),
                      env = "MUVORA_PLUGIN=" + (copy / "MacOS" / plugin.filename()).string();
    Outcome r = Muvora("run " + doc.string() + " Accidentals --select all --dialog \"press Go\"", env);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("alert style 0: Cocoa Dialog Resource Missing: 10041 -> ok"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("the document is unchanged\n"), std::string::npos) << r.err;
    EXPECT_TRUE(Read(doc) == original);
    EXPECT_EQ(Muvora("run " + doc.string() + " \"Respell Notes\" --select all", env).status, 0)
        << "other tools run";
}

// Commands whose window only shows something: About's box closes by its OK button or its close box,
// Font Info's Go walks the selection; both exit 0 and leave the document as it was.
TEST_F(Run, AboutAndFontInfoShowTheirWindowsAndChangeNothing) {
    struct Case {
        std::string args, shown, err;
    } const cases[] = {
        {"About... --dialog \"show; close\"", "dialog 20298 \" About Muvora",
         "muvora: About... ran and changed nothing in the document; the document is unchanged\n"},
        {"About... --dialog \"press OK\"", "",
         "muvora: About... ran and changed nothing in the document; the document is unchanged\n"},
        {"\"Font Info...\" --select all --dialog \"show; press Go\"", "      [ ] 1 \"Maestro\"\n",
         "undo edit: MV Font Info\nmuvora: Miscellaneous/Font Info... ran and changed nothing in the "
         "document; the document "
         "is "
         "unchanged\n"},
    };
    for (const Case& c : cases) {
        fs::remove(out);
        const Outcome r = Muvora("run " + doc.string() + " " + c.args + " -o " + out.string());
        EXPECT_EQ(r.status, 0) << c.args << "\n" << r.err;
        EXPECT_EQ(r.err, c.err) << c.args;
        EXPECT_NE(r.out.find(c.shown), std::string::npos) << c.args << "\n" << r.out;
        EXPECT_EQ(Read(out), Read(doc)) << c.args;
    }
}

// The host refusing the command's N-th kit call of a class: a refused store (the first or the last)
// fails the run with a message and writes nothing; a refused end of its undo edit leaves no edit open.
TEST_F(Run, ARefusedKitCallFailsTheRunOrLeavesASoundDocument) {
    const std::string original = Read(doc),
                      respell = "run " + doc.string() + " \"Music/Respell Notes\" --select all";
    const fs::path ran = dir / "ran.json";
    Outcome plain = Muvora(respell + " --audit -o " + ran.string());
    ASSERT_EQ(plain.status, 0) << plain.err;
    long long loads = 0, writes = 0, all = 0;
    const size_t at = plain.err.find("kit calls: ");
    ASSERT_NE(at, std::string::npos) << plain.err;
    ASSERT_EQ(std::sscanf(plain.err.c_str() + at, "kit calls: %lld loads, %lld writes, %lld in all", &loads,
                          &writes, &all),
              3);
    ASSERT_GT(writes, 1);
    for (long long n : {1LL, writes}) {
        fs::remove(out);
        Outcome r = Muvora(respell + " --audit --refuse write:" + std::to_string(n) + " -o " + out.string());
        EXPECT_EQ(r.status, 1) << n << "\n" << r.err;
        EXPECT_NE(
            r.err.find("alert style 48: The document could not be changed: it refused to store what this "
                       "command wrote. Nothing was changed. -> ok"),
            std::string::npos)
            << r.err;
        EXPECT_TRUE(r.err.ends_with("Music/Respell Notes did not run; the document is unchanged\n")) << r.err;
        EXPECT_EQ(r.err.find("store: "), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out));
    }
    Outcome r = Muvora(respell + " --audit --refuse any:" + std::to_string(all) + " -o " + out.string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("kit call refused: FX_EndHostEdit\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.rfind("undo edit: MV Respell Notes\n", 0), 0u) << "the edit closed\n" << r.err;
    EXPECT_EQ(r.err.find("store: "), std::string::npos) << r.err;
    EXPECT_EQ(Score(out), Score(ran)) << "the run's work is kept";
    // Fit Measures on three systems: the host refuses to delete the surplus system's record.
    ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + MUVORA_TEST_SOURCE_DIR +
                     "/tests/sweep/everything.txt")
                  .status,
              0);
    const std::string systems = Read(doc);
    r = Muvora("run " + doc.string() + " \"Layout/Fit Measures...\" --select all --audit --refuse write:2");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("kit call refused: FX_DeleteEData\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("The document could not be changed"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("store: "), std::string::npos) << r.err;
    EXPECT_TRUE(Read(doc) == systems);
    // On the same score, the last store (0) or the first (1) of commands that write in steps of their own.
    struct Case {
        std::string command;
        int n, status;
        std::string said;
    } const cases[] = {
        {"\"Music/Harmonics...\" --dialog \"press Go\"", 1, 1, "The document could not be changed"},
        {"\"Parts/Pitches Used, Handbells, Harmonica...\" --answer yes", 1, 1,
         "The document could not be changed"},
        {"\"Parts/Pitches Used, Handbells, Harmonica...\" --answer yes", 0, 0,
         "host command: MSpN (refused)"},
        // A job's step that could not store fails the job and the run, every step rolled back.
        {"\"Parts/Smart Explosion of multi-part staves...\" --dialog \"press Go\" --answer yes", 0, 1,
         "The document could not be changed"},
    };
    for (const Case& c : cases) {
        const std::string run =
            "run " + doc.string() + " " + c.command + " --select all --audit -o " + out.string();
        Outcome all = Muvora(run);
        ASSERT_EQ(all.status, 0) << c.command << "\n" << all.err;
        const size_t counts = all.err.find("kit calls: ");
        ASSERT_NE(counts, std::string::npos) << all.err;
        long long l = 0, w = 0, a = 0;
        ASSERT_EQ(std::sscanf(all.err.c_str() + counts, "kit calls: %lld loads, %lld writes, %lld in all", &l,
                              &w, &a),
                  3);
        r = Muvora(run + " --refuse write:" + std::to_string(c.n ? c.n : w));
        EXPECT_EQ(r.status, c.status) << c.command << " " << c.n << "\n" << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.command << " " << c.n << "\n" << r.err;
        EXPECT_EQ(r.err.find("store: "), std::string::npos) << c.command << " " << c.n << "\n" << r.err;
    }
    std::ofstream(doc) << original;

    EXPECT_EQ(Muvora(respell + " --refuse load").status, 2);
    EXPECT_EQ(Muvora(respell + " --refuse write:0").status, 2);
    EXPECT_TRUE(Read(doc) == original);
}

// Every command of the menu, by its label path, on everything: it runs; or it says that it is not
// available yet, or why it refused; or it shows a dialog it may not skip, which nobody answers.
// Nothing else, and what did not run wrote nothing.
TEST_F(Run, EveryMenuCommandRunsOrSaysWhyNot) {
    const std::vector<std::string> paths = MenuPaths(Muvora("menu").out);
    ASSERT_EQ(paths.size(), 75u);
    const std::string original = Read(doc);
    for (const std::string& path : paths) {
        fs::remove(out);
        Outcome r = Muvora("run " + doc.string() + " \"" + path + "\" --select all -o " + out.string());
        EXPECT_TRUE(Read(doc) == original) << path;
        if (r.status == 0) continue;
        EXPECT_EQ(r.status, 1) << path << "\n" << r.err;
        EXPECT_FALSE(fs::exists(out)) << path;
        const bool unavailable =
            r.err.find(" is not available yet. -> ok") != std::string::npos ||
            r.err.find("not available in this beta version yet. -> ok") != std::string::npos;
        const std::string didNotRun = "muvora: " + path + " did not run; the document is unchanged\n";
        const bool unanswered =
            r.err.find("which nobody answered (give its steps with --dialog)") != std::string::npos ||
            r.err.find(" asked a question nobody answered") != std::string::npos;
        // A tool that is built may refuse the example's selection with its own message; one that
        // shows none says why it did nothing (Word Extensions: the example has no lyrics; Playback: every
        // switch is off on its defaults).
        const bool refused = r.err.find("alert style ") != std::string::npos;
        const bool saysWhy =
            r.err.find("muvora: " + path + " ended without changing anything: ") != std::string::npos &&
            r.err.ends_with("; the document is unchanged\n");
        EXPECT_TRUE(((unavailable || refused) && r.err.ends_with(didNotRun)) || saysWhy || unanswered)
            << path << "\n"
            << r.err;
    }
}

} // namespace

// The pitch tools on a minor key: the sounding pitch moves by the interval and the letter by its
// number; a replacement keeps the key's own notes natural.
TEST_F(Run, TransposeAndReplacePitchesInAMinorKey) {
    std::ofstream(dir / "minor.txt")
        << "staff 1\nmeasure 1-2 key Am\nmusic 1 1\n A4:4 C5:4 E5+G5:2 | G#4:2 B4:2\n";
    ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "minor.txt").string()).status, 0);
    const std::string original = Read(doc), before = Score(doc);
    struct Case {
        std::string args, from, to;
    } const cases[] = {
        {"\"Modify/Transpose...\" --select all --set 1=+maj3", "A4:4 C5:4 E5+G5:2 |\n  G#4:2 B4:2",
         "C#5:4,f2=0x4 E5:4,f2=0x4 G#5+B5:2,f2=0x4 |\n  B#4:2,f2=0x4 D#5:2,f2=0x4"},
        {"182 --select 1:2 --set 1=-dia2 --set 2=1 --set 3=1", "G#4:2 B4:2",
         "G#4+F#5:2,f2=0x4 B4+A5:2,f2=0x4"},
        {"\"Replace Pitches\" --select all --set 1=E --set 2=G --set 3=H --set 4=C",
         "A4:4 C5:4 E5+G5:2 |\n  G#4:2 B4:2", "A4:4 C5:4 G5+G5:2,unordered,f2=0x4 |\n  G#4:2 C5:2,f2=0x4"},
    };
    for (const Case& c : cases) {
        std::ofstream(doc) << original;
        ASSERT_NE(before.find(c.from), std::string::npos) << before;
        Outcome r = Muvora("run " + doc.string() + " " + c.args);
        ASSERT_EQ(r.status, 0) << c.args << "\n" << r.err;
        const std::string after = Score(doc);
        std::string expected = before;
        expected.replace(expected.find(c.from), c.from.size(), c.to);
        EXPECT_EQ(after, expected) << c.args;

        std::ofstream(doc) << original;
        r = Muvora("run " + doc.string() + " " + c.args + " --cancel-at 1");
        EXPECT_EQ(r.status, 1) << c.args << "\n" << r.err;
        EXPECT_TRUE(Read(doc) == original) << c.args;
    }
}

TEST_F(Run, AddPitchNamesWritesOneExpressionPerNote) {
    std::ofstream(dir / "names.txt") << "staff 1\nmeasure 1\nmusic 1 1\n C4:2 Bb3+D4:2\n";
    ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "names.txt").string()).status, 0);
    const std::string original = Read(doc), music = Score(doc);
    ASSERT_EQ(Muvora("dump " + doc.string() + " --tag SODY").out, "");
    const std::string args = " \"Add Pitch Names\" --select all --set 1=1 --set 6=1";
    Outcome r = Muvora("run " + doc.string() + args + " --cancel-at 1");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(Read(doc) == original);

    r = Muvora("run " + doc.string() + args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "undo edit: MV Add Pitch Names\n");
    auto notes = [](const std::string& score) {
        const size_t at = score.find("music");
        return score.substr(at, score.find("system", at) - at);
    };
    EXPECT_EQ(notes(Score(doc)), notes(music)) << "the notes stay as they were";
    // c', b, d' at the layer's position, the chord's lower name 45 below.
    EXPECT_EQ(Muvora("dump " + doc.string() + " --tag SODY").out,
              "SODY {cmper=1 inci=0} 24 bytes=01000000feff38ff01000000000000000000000000000000\n"
              "SODY {cmper=1 inci=1} 24 bytes=02000008feff0bff01000000000000000000000000000000\n"
              "SODY {cmper=1 inci=2} 24 bytes=03000008feff38ff01000000000000000000000000000000\n");
    const std::string texts = Muvora("dump " + doc.string() + " --tag txxp").out;
    // )c' )b )d' in UTF-16 with the text's terminator
    for (const char* name : {"2900630027000000\n", "290062000000\n", "2900640027000000\n"})
        EXPECT_NE(texts.find(name), std::string::npos) << name << "\n" << texts;
}

// Analyze: one line per voice and finding, each pair of voices tested once, at most 40 staves.
TEST_F(Run, AnalyzeMarksEachParallelOnce) {
    auto shapes = [&](const fs::path& p) {
        const std::string d = Muvora("dump " + p.string() + " --tag O\\\\x08Sx").out;
        return std::count(d.begin(), d.end(), '\n');
    };
    struct Case {
        std::string music, args;
        long lines;
    } const cases[] = {
        {"music 1 1\n G4:2 A4:2\nmusic 2 1\n C4:2 D4:2\n", "--select all", 2},
        {"music 1 1\n G4:2 A4:2\nmusic 2 1\n C4:2 D4:2\n", "--select all --set 1=8", 0},
        {"music 1 1\n C4:2 D4:2\nmusic 2 1\n C4:2 D4:2\n", "--select all", 2},
        // A grace note in layer 2 of the lower staff: the grid sees the octaves all the same.
        {"music 1 1\n C5:2 D5:2\nmusic 2 1\n C4:2 D4:2\nmusic 2 1 layer 2\n G3:8,grace A3:2 B3:2\n",
         "--select all", 2},
        {"music 1 1\n E4:2 F4:2\nmusic 2 1\n C3:2 D3:2\n", "--select all --set 1=3", 2},
    };
    for (const Case& c : cases) {
        std::ofstream(dir / "pair.txt") << "staff 1\nstaff 2\nmeasure 1\n" << c.music;
        ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "pair.txt").string()).status, 0);
        const std::string original = Read(doc), before = Score(doc);
        ASSERT_EQ(shapes(doc), 0);
        EXPECT_EQ(Muvora("run " + doc.string() + " Analyze " + c.args + " --cancel-at 1").status, 1);
        EXPECT_TRUE(Read(doc) == original) << c.music;
        Outcome r = Muvora("run " + doc.string() + " Analyze " + c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(shapes(doc), c.lines) << c.music << c.args;
        if (c.lines == 0) {
            EXPECT_EQ(Score(doc), before);
        }
        // A second run over the same music finds the lines it would draw already there.
        const std::string once = Score(doc);
        ASSERT_EQ(Muvora("run " + doc.string() + " Analyze " + c.args).status, 0);
        EXPECT_EQ(shapes(doc), c.lines) << c.music << c.args;
        EXPECT_EQ(Score(doc), once);
    }
    // Lines carry their measure and entry marks; the four notes are marked.
    const std::string marks = Muvora("dump " + doc.string() + " --tag edEx").out;
    EXPECT_EQ(std::count(marks.begin(), marks.end(), '\n'), 4) << marks;
    EXPECT_NE(Muvora("dump " + doc.string() + " --tag SOMS").out.find("flags=8192"), std::string::npos);
    EXPECT_NE(Score(doc).find("E4:2,f=0x400000,f2=0x20 F4:2,f=0x400000,f2=0x20"), std::string::npos)
        << Score(doc);

    std::string many;
    for (int s = 1; s <= 41; ++s)
        many += "staff " + std::to_string(s) + "\n";
    many += "measure 1\n";
    std::ofstream(dir / "many.txt") << many;
    ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "many.txt").string()).status, 0);
    const std::string original = Read(doc);
    Outcome r = Muvora("run " + doc.string() + " Analyze --select 1-41:1");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Selection contains more than the maximum supported number of staves (40)."),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(Read(doc) == original);
    EXPECT_EQ(Muvora("run " + doc.string() + " Analyze --select 1-40:1").status, 0);
    r = Muvora("run " + doc.string() + " Analyze --select 1-2:1 --set 1=fifths");
    EXPECT_NE(r.err.find("\"fifths\" names no interval to find."), std::string::npos) << r.err;
}

// Grace notes take no part in the voices' motion: in whichever layer or staff they stand, Analyze
// joins the notes before and after them, and staves meet at the moments their music has.
TEST_F(Run, AnalyzePassesOverGraceNotes) {
    struct Case {
        const char* name;
        std::string music;
        const char* lines; // each line's start and end, staff/measure/entry
    } const cases[] = {
        // Entries 1-5 upper (3 the grace note), 6-9 lower: D5-E5 and D4-E4 as without it.
        {"layer 1", "music 1 1\n C5:4 D5:4 E5:8,grace E5:4 F5:4\nmusic 1 1 layer 2\n C4:4 D4:4 E4:4 F4:4\n",
         "1/1/1-1/1/2 1/1/6-1/1/7 1/1/2-1/1/4 1/1/7-1/1/8 1/1/4-1/1/5 1/1/8-1/1/9"},
        {"layer 2", "music 1 1\n C5:4 D5:4 E5:4 F5:4\nmusic 1 1 layer 2\n C4:4 D4:4 E4:8,grace E4:4 F4:4\n",
         "1/1/1-1/1/2 1/1/5-1/1/6 1/1/2-1/1/3 1/1/6-1/1/8 1/1/3-1/1/4 1/1/8-1/1/9"},
        {"layer 3", "music 1 1\n C5:4 D5:4 E5:4 F5:4\nmusic 1 1 layer 3\n C4:4 D4:4 E4:8,grace E4:4 F4:4\n",
         "1/1/1-1/1/2 1/1/5-1/1/6 1/1/2-1/1/3 1/1/6-1/1/8 1/1/3-1/1/4 1/1/8-1/1/9"},
        // Two grace notes in a row move their note by two in the grid.
        {"two grace notes",
         "music 1 1\n C5:4 D5:4 E5:8,grace F5:8,grace E5:4 F5:4\nmusic 1 1 layer 2\n C4:4 D4:4 E4:4 F4:4\n",
         "1/1/1-1/1/2 1/1/7-1/1/8 1/1/2-1/1/5 1/1/8-1/1/9 1/1/5-1/1/6 1/1/9-1/1/10"},
        // The upper staff's note after its grace note meets the lower staff's E4 (entry 8).
        {"another staff", "music 1 1\n C5:4 D5:4 E5:8,grace E5:4 F5:4\nmusic 2 1\n C4:4 D4:4 E4:4 F4:4\n",
         "1/1/1-1/1/2 2/1/6-2/1/7 1/1/2-1/1/4 2/1/7-2/1/8 1/1/4-1/1/5 2/1/8-2/1/9"},
        // The upper staff's grace notes begin its second measure: F5-G5 over F4-G4 across the bar.
        {"across the bar",
         "music 1 1\n C5:4 D5:4 E5:4 F5:4 | B4:8,grace C5:8,grace G5:1\nmusic 2 1\n C4:4 D4:4 E4:4 F4:4 | "
         "G4:1\n",
         "1/1/1-1/1/2 2/1/8-2/1/9 1/1/2-1/1/3 2/1/9-2/1/10 1/1/3-1/1/4 2/1/10-2/1/11 1/1/4-1/2/7 "
         "2/1/11-2/2/12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir / "graces.txt") << "staff 1\nstaff 2\nmeasure 1-2\n" << c.music;
        ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "graces.txt").string()).status,
                  0);
        const Outcome r = Muvora("run " + doc.string() + " Analyze --select all");
        ASSERT_EQ(r.status, 0) << r.err;
        std::istringstream score(Score(doc));
        std::string line, lines;
        while (std::getline(score, line)) {
            std::istringstream words(line);
            std::string shape, number, type, from, to;
            if (words >> shape >> number >> type >> from >> to && shape == "shape")
                lines += (lines.empty() ? "" : " ") + from + "-" + to;
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(Score(doc).find(",grace,f"), std::string::npos) << "no grace note is marked\n"
                                                                  << Score(doc);
    }
}

TEST_F(Run, PitchesUsedListsThePitchesOfTheSelection) {
    std::ofstream(dir / "used.txt") << "staff 1\nstaff 2\nmeasure 1\nmusic 1 1\n C4:4 C#4+Db4:4 B3:4 Ebb4:4\n"
                                       "music 2 1\n G2:1\n";
    ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "used.txt").string()).status, 0);
    const std::string original = Read(doc);
    struct Case {
        std::string args, report;
    } const cases[] = {
        {"--select 1:1 --set 4=0 --set 1=0",
         "  3 text \"Pitches Used:\"\n  4 text \"Standard Notehead: B3  C4  C#4  Db4  Ebb4  (5 pitches)\"\n"},
        {"--select 1:1 --set 4=0", "\"Standard Notehead: B4  C5  C#5  Db5  Ebb5  (5 pitches)\""},
        {"--select 1:1 --set 4=0 --set 2=0 --set 1=0", "Standard Notehead: B3  C4  C#4  Ebb4  (4 pitches)"},
        {"--select all --set 4=0 --set 1=0", "Standard Notehead: G2  B3  C4"},
    };
    for (const Case& c : cases) {
        Outcome r = Muvora("run " + doc.string() + " 160 " + c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(c.report), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_EQ(r.err.rfind("window: dialog 21018 ", 0), 0u) << "the information window" << r.err;
        EXPECT_TRUE(Read(doc) == original);
    }
    EXPECT_EQ(Muvora("run " + doc.string() + " 160 --select all --set 4=0 --cancel-at 1").status, 1);
    EXPECT_TRUE(Read(doc) == original);
}

// Chords written straight into the document's records: B and B sharp get German names in a shared
// suffix, B flat keeps its own.
TEST_F(Run, CustomChordStylesGivesGermanNames) {
    std::ofstream(dir / "chords.txt") << "staff 1\nmeasure 1-40\nmusic 1 1\n C4:1\n";
    ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "chords.txt").string()).status, 0);
    std::string json = Read(doc);
    const std::string chords = "{\"tag\":\"SDCh\",\"key\":{\"cmper1\":1,\"cmper2\":1,\"inci\":0},\"bytes\":"
                               "\"460000000000000000000000000000000000000000000000000000000000\"},\n"
                               "{\"tag\":\"SDCh\",\"key\":{\"cmper1\":1,\"cmper2\":1,\"inci\":1},\"bytes\":"
                               "\"460f00000000000000000000000000000000000000000000000000000000\"},\n"
                               "{\"tag\":\"SDCh\",\"key\":{\"cmper1\":1,\"cmper2\":2,\"inci\":0},\"bytes\":"
                               "\"460000000000000000000000000000000000000000000000000000000000\"},\n";
    const size_t at = json.find("\"records\": [\n");
    ASSERT_NE(at, std::string::npos);
    json.insert(at + 13, chords);
    std::ofstream(doc) << json;
    const std::string original = Read(doc);
    ASSERT_NE(Muvora("dump " + doc.string() + " --tag SDCh").out, "");

    EXPECT_EQ(Muvora("run " + doc.string() + " 115 --select all --set 1=1 --cancel-at 1").status, 1);
    EXPECT_TRUE(Read(doc) == original);

    Outcome r = Muvora("run " + doc.string() + " 115 --select all --set 1=1");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string after = Muvora("dump " + doc.string() + " --tag SDCh").out;
    // B: hidden, suffix 1 ("H"); B flat unchanged; the B of measure 2 shares suffix 1.
    EXPECT_NE(after.find("{cmper1=1 cmper2=1 inci=0} 30 bytes=06200000010000"), std::string::npos) << after;
    EXPECT_NE(after.find("{cmper1=1 cmper2=1 inci=1} 30 bytes=460f0000000000"), std::string::npos) << after;
    EXPECT_NE(after.find("{cmper1=1 cmper2=2 inci=0} 30 bytes=06200000010000"), std::string::npos) << after;
    const std::string suffixes = Muvora("dump " + doc.string() + " --tag SOIV").out;
    EXPECT_EQ(std::count(suffixes.begin(), suffixes.end(), '\n'), 1) << suffixes;
    EXPECT_NE(suffixes.find("SOIV {cmper=1 inci=0} 16 bytes=48000000"), std::string::npos) << suffixes;
}

TEST_F(Run, PitchesUsedChartsThePitchesIntoAMeasure) {
    std::ofstream(dir / "chart.txt") << "staff 1\nmeasure 1-3\nmusic 1 1\n"
                                        " C4:4 C#4+Db4:4 C5:4 C6:4 | D4:8 E4:8 F4:8 G4:8 A4:8 B4:8 D5:4 |\n";
    ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "chart.txt").string()).status, 0);
    const std::string original = Read(doc), before = Score(doc);
    struct Case {
        std::string args, chart;
        int beats, entries;
    } const cases[] = {
        // C#/Db apart and bracketed; C5 and C6 one octave chord; C4 below the octaves' start alone.
        {"--select 1:1 --set 5=3",
         "=C4{f=0x80000000}:4,f=0x80000080 =C#4{f=0x81000002}:4,f=0x80200080 "
         "=Db4{f=0x81000002}:4,f=0x80200080 =C5{f=0x80000000}+C6{f=0x80000002}:4",
         4, 4},
        {"--select 1:1 --set 5=3 --set 2=0",
         "=C4{f=0x80000000}:4,f=0x80000080 =C#4{f=0x81000002}:4,f=0x80000080 "
         "=C5{f=0x80000000}+C6{f=0x80000002}:4",
         4, 3},
        {"--select 1:1-2 --set 5=3", "=D4{f=0x80000000}+D5{f=0x80000002}:4", 10, 10},
    };
    for (const Case& c : cases) {
        std::ofstream(doc) << original;
        Outcome r = Muvora("run " + doc.string() + " 160 " + c.args);
        ASSERT_EQ(r.status, 0) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find("host command: TOMs\nhost command: TOSe\nhost command: MSpN"), std::string::npos)
            << r.err;
        const std::string after = Score(doc);
        auto charted = [](const std::string& score) {
            const size_t music = score.find("music");
            return score.substr(music, score.find(" |\n  D4:8") - music);
        };
        EXPECT_EQ(charted(after), charted(before)) << "the music charted stays";
        EXPECT_NE(after.find(c.chart), std::string::npos) << c.args << "\n" << after;
        // Every chart entry's stem is hidden in both stem directions.
        for (const char* tag : {"edSU", "edsl"}) {
            const std::string stems = Muvora("dump " + doc.string() + " --tag " + tag).out;
            long hidden = 0;
            for (size_t at = stems.find(" bytes=0000"); at != std::string::npos;
                 at = stems.find(" bytes=0000", at + 1))
                ++hidden;
            EXPECT_EQ(std::count(stems.begin(), stems.end(), '\n'), c.entries) << tag << "\n" << stems;
            EXPECT_EQ(hidden, c.entries) << tag << "\n" << stems;
        }
        // The host's note spacing that follows the chart sets the measure's width; its beats are the chart's.
        const std::string specs = Muvora("dump " + doc.string() + " --tag SOMS").out;
        const size_t line = specs.find("SOMS {cmper=3 inci=0}");
        ASSERT_NE(line, std::string::npos) << specs;
        const std::string spec = specs.substr(line, specs.find('\n', line) - line);
        EXPECT_NE(spec.find(" key=0 beats=" + std::to_string(c.beats) + " "), std::string::npos)
            << c.args << "\n"
            << spec;
        // The word at +26 is the chart's; the flag bits at +20 stay as they were.
        EXPECT_NE(spec.find(" word20=0 word26=100"), std::string::npos) << spec;
    }
    struct Refusal {
        std::string args, err;
    } const refusals[] = {
        {"--select 1:1 --set 5=4", "The specified measure does not exist."},
        {"--select 1:3 --set 5=3", "No notes were found."},
        {"--select 1:1 --set 5=2 --answer no", "Measure 2 is not empty. Overwrite? -> no"},
        {"--select 1:1 --set 5=2 --answer no --lang de", "Takt ist nicht leer. Ersetzen? -> no"},
        {"--select 1:1 --set 5=3 --cancel-at 1", ""},
    };
    for (const Refusal& c : refusals) {
        std::ofstream(doc) << original;
        Outcome r = Muvora("run " + doc.string() + " 160 " + c.args);
        EXPECT_EQ(r.status, 1) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_TRUE(Read(doc) == original) << c.args;
    }
}

// The parentheses around enharmonic spellings sit 24 EVPU higher in a Maestro music font (font 0).
TEST_F(Run, PitchesUsedPlacesTheParenthesesForTheMusicFont) {
    std::ofstream(dir / "spellings.txt") << "staff 1\nmeasure 1-2\nmusic 1 1\n C#4+Db4:1\n";
    ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "spellings.txt").string()).status,
              0);
    const std::string original = Read(doc);
    struct Case {
        const char* font; // font 0's name; null: the document's own (Maestro)
        const char* y1;   // the vertical offsets of the two parentheses, little-endian words
        const char* y2;
    } const cases[] = {
        {nullptr, "faff", "fcff"},        // 24 - 30, 24 - 28
        {"Maestro Wide", "faff", "fcff"}, // the name begins with "Maestro"
        {"Petrucci", "e2ff", "e4ff"},     // -30, -28
    };
    for (const Case& c : cases) {
        std::ofstream(doc) << (c.font ? WithFontZero(original, c.font) : original);
        Outcome r = Muvora("run " + doc.string() + " 160 --select 1:1 --set 5=2");
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string marks = Muvora("dump " + doc.string() + " --tag edIM").out;
        EXPECT_NE(marks.find("bytes=0100c6ff0000" + std::string(c.y1)), std::string::npos)
            << (c.font ? c.font : "Maestro") << "\n"
            << marks;
        EXPECT_NE(marks.find("bytes=02002c000000" + std::string(c.y2)), std::string::npos)
            << (c.font ? c.font : "Maestro") << "\n"
            << marks;
    }
}

// A special notehead (226 on D4, written into the document's records) is charted in a measure of
// its own, with that head.
TEST_F(Run, PitchesUsedChartsSpecialNoteheadsApart) {
    std::ofstream(dir / "heads.txt") << "staff 1\nmeasure 1-4\nmusic 1 1\n C4:4 D4:4 E4:4 F4:4\n";
    ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "heads.txt").string()).status, 0);
    std::string json = Read(doc);
    json.insert(json.find("\"records\": [\n") + 13,
                "{\"tag\":\"E\\\\x02cn\",\"key\":{\"entry\":2,\"inci\":0},\"bytes\":"
                "\"010064000000e200000000000000000000000000\"},\n");
    std::ofstream(doc) << json;
    Outcome r = Muvora("run " + doc.string() + " 160 --select 1:1 --set 5=2");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(Score(doc).find("  =C4{f=0x80000000}:4,f=0x80000080 =E4{f=0x80000000}:4,f=0x80000080 "
                              "=F4{f=0x80000000}:4,f=0x80000080 |\n  =D4{f=0x80000000}:4,f=0x80400080\n"),
              std::string::npos)
        << Score(doc);
    EXPECT_NE(Muvora("dump " + doc.string() + " --tag E\\\\x02cn")
                  .out.find("{entry=8 inci=0} 20 bytes=010000000000e2"),
              std::string::npos);
}
namespace {

// Rhythm commands of the region driver: each edit is one undo step, a cancel leaves the file alone.
TEST_F(Run, RhythmAndLayerCommandsRunOnTheSelection) {
    struct Case {
        const char* name;
        const char* music;
        const char* command;
        const char* undo;
        const char* after; // the music sections of the dump after the run
    } cases[] = {
        {"JoinRests", "music 1 1\n r:4 C4:2. | r:1\nmusic 1 1 layer 2\n r:4 D4:2. | C4:1\n", "125",
         "undo edit: MV Join rests of multiple layers\n",
         "music 1 1\n  r:4,f=0x1000000 C4:2. |\n  r:1\nmusic 1 1 layer 2\n  r:4,f=0x1000000 D4:2. |\n  "
         "C4:1\n"},
        {"MinimizeRests", "music 1 1\n C4:4 r:4 r:2 | C4:4 r:16 D4:8. D4:2\n", "166 --set 4=1 --set 5=1",
         "undo edit: MV Rests\n", "music 1 1\n  C4:1 |\n  C4~:4,id=4 ~C4:16 D4:8. D4:2\n"},
        {"ExplodeToLayers", "music 1 1\n C4+E4:2 D4+G4:2 | C4+E4:1\n", "184",
         "undo edit: MV Explode to Layers\n",
         "music 1 1\n  E4{id=2}:2 G4{id=2}:2 |\n  E4{id=2}:1\nmusic 1 1 layer 2\n  C4:2 D4:2 |\n  C4:1\n"},
        // Its dialog cannot be skipped; primary beams break on the beats of both measures.
        {"BeamBreaker",
         "music 1 1\n C4:16 =D4:16 =E4:16 =F4:16 =G4:16 =A4:16 =B4:16 =C5:16 C4:2 | C4:8 =D4:16 =E4:16 =F4:8 "
         "=G4:8 C4:2\n",
         "\"Beam Breaker\" --dialog \"set 'Break primary beams on beats?'=on; press Go\"",
         "undo edit: MV Beam Breaker\n",
         "music 1 1\n  C4:16 =D4:16 =E4:16 =F4:16 G4:16 =A4:16 =B4:16 =C5:16 C4:2 |\n  C4:8 =D4:16 =E4:16 "
         "F4:8 "
         "=G4:8 C4:2\n"},
        {"Tremolos", "music 1 1\n C4:4 C4:4 D4:2 | E4:2 E4:2\n", "123", "undo edit: MV Tremolos\n",
         "music 1 1\n  [1/16:1/2 C4:32,f=0x404000 =C4:32,f=0x400000] D4:2 |\n"
         "  [1/16:2/2 E4:32,f=0x404080 =E4:32,f=0x400080]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir / "rhythm.txt") << "staff 1\nmeasure 1-2\n" << c.music;
        ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "rhythm.txt").string()).status,
                  0);
        const std::string before = Score(doc), original = Read(doc);
        Outcome r = Muvora("run " + doc.string() + " " + c.command + " --select all --cancel-at 2");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_TRUE(Read(doc) == original) << "a cancelled run leaves the file untouched";
        r = Muvora("run " + doc.string() + " " + c.command + " --select all -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, c.undo);
        const std::string after = Score(out);
        EXPECT_EQ(before.substr(0, before.find("music ")), after.substr(0, after.find("music ")));
        // The music and the system; the notehead lines that follow are the tremolos' own.
        const std::string music = after.substr(after.find("music "));
        EXPECT_EQ(music.substr(0, music.find('\n', music.find("\nsystem ") + 1) + 1),
                  std::string(c.after) + "system 1 measures 1-2 margins 0 0 staves 1\n");
    }
}

// The source's own layer, overwritten, keeps what hangs on its entries: its lyrics stay on the top
// voice, where they were lost with the entries' numbers.
TEST_F(Run, ExplodeToLayersKeepsTheLyricsOfTheSource) {
    std::ofstream(dir / "lyrics.txt") << "staff 1\nmeasure 1\nlyrics verse 1 \"la li\"\nmusic 1 1\n"
                                         " C4+E4:2,ly=v1 D4+G4:2,ly=v1\n";
    ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "lyrics.txt").string()).status, 0);
    Outcome r =
        Muvora("run " + doc.string() + " \"Parts/Explode to Layers...\" --select 1:1 -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(Score(out).find("music 1 1\n  E4{id=2}:2,ly=v1.1 G4{id=2}:2,ly=v1.2\n"), std::string::npos)
        << Score(out);
    r = Muvora("run " + out.string() + " \"Lyrics/Shift Lyrics...\" --select all --set 4=2048 -o " +
               (dir / "shifted.json").string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(Score(dir / "shifted.json").find("E4{id=2}:2,ly=v1.1/5/0/0 G4{id=2}:2,ly=v1.2/5/0/0\n"),
              std::string::npos)
        << Score(dir / "shifted.json");
}

// Exploded tuplets keep their played durations: on the source staff's layers and on the staves
// below it.
TEST_F(Run, ExplodeToLayersTimesTupletsAsTheSource) {
    std::ofstream(dir / "tuplets.txt") << "staff 1\nstaff 2\nstaff 3\nmeasure 1\nmusic 1 1\n [3:2/8 C4+E4:8 "
                                          "D4+F4:8 E4+G4:8] C4+E4:4 C4+E4:2\n";
    ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "tuplets.txt").string()).status, 0);
    const std::string upper = "  [3:2/8 E4{id=2}:8 F4{id=2}:8 G4{id=2}:8] E4{id=2}:4 E4{id=2}:2\n";
    struct Case {
        std::string args, music;
    } const cases[] = {
        {"", "music 1 1\n" + upper + "music 1 1 layer 2\n  [3:2/8 C4:8 D4:8 E4:8] C4:4 C4:2\n"},
        {"--set 1=1 --set 3=0",
         "music 1 1\n  [3:2/8 C4+E4:8 D4+F4:8 E4+G4:8] C4+E4:4 C4+E4:2\nmusic 2 1\n  "
         "[3:2/8 E4{id=2}:8 F4{id=2}:8 G4{id=2}:8] E4{id=2}:4 E4{id=2}:2\nmusic 3 1\n  "
         "[3:2/8 C4:8 D4:8 E4:8] C4:4 C4:2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Outcome r = Muvora("run " + doc.string() + " 184 --select 1:1 " + c.args + " -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string after = Score(out);
        const size_t music = after.find("music ");
        EXPECT_EQ(after.substr(music, after.find("system ") - music), c.music);
    }
}

} // namespace

// Process extracted parts keeps one voice line of a staff holding several players' chords, over
// both layers; a layer left with the line becomes layer 1.
TEST_F(Run, ProcessExtractedPartsKeepsOneVoiceLine) {
    std::ofstream(dir / "parts.txt")
        << "staff 1\nmeasure 1-2\nmusic 1 1\n C4+E4+G4:4 D4+F4:4 E4:2 | C4+G4:1\n"
           "music 1 1 layer 2\n C3:2 D3:2 | E3:1\n";
    ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "parts.txt").string()).status, 0);
    const std::string original = Read(doc);
    const std::string head = "# muvora score\nstaff 1 clef treble\nmeasure 1-2 time 4/4 key C\nmusic 1 1\n";
    const std::string tail = "system 1 measures 1-2 margins 0 0 staves 1\n";
    struct Case {
        std::string args, music;
    } const cases[] = {
        {"--select all", "  G4{id=3}:4,f2=0x4 F4{id=2}:4,f2=0x4 E4:2,f2=0x4 |\n  G4{id=2}:1,f2=0x4\n"},
        {"--select all --set 1=2", "  E4{id=2}:4,f2=0x4 D4:4,f2=0x4 E4:2,f2=0x4 |\n  C4:1,f2=0x4\n"},
        {"--select all --set 1=1 --set 2=1", "  C3:2,id=5,f2=0x4 D3:2,f2=0x4 |\n  E3:1,f2=0x4\n"},
        {"--select all --dialog \"tab 'Custom'; set 'From 3 notes:'=3; press Go\"",
         "  G4{id=3}:4,f2=0x4 F4{id=2}:4,f2=0x4 E4:2,f2=0x4 |\n  E3:1,id=7,f2=0x4\n"},
        {"--select 1:2",
         "  C4+E4+G4:4 D4+F4:4 E4:2 |\n  G4{id=2}:1,f2=0x4\nmusic 1 1 layer 2\n  C3:2 D3:2\n"},
    };
    for (const Case& c : cases) {
        std::ofstream(doc) << original;
        Outcome r = Muvora("run " + doc.string() + " \"Process extracted parts...\" " + c.args);
        ASSERT_EQ(r.status, 0) << c.args << "\n" << r.err;
        EXPECT_EQ(r.err, "undo edit: MV Process extracted parts\n") << c.args;
        EXPECT_EQ(Score(doc), head + c.music + tail) << c.args;

        // Cancelled at the first measure, or (over two) after it was processed: nothing stays.
        for (const char* at : {" --cancel-at 1", " --cancel-at 2"}) {
            if (c.args.find("1:2") != std::string::npos && std::string(at).ends_with('2')) continue;
            std::ofstream(doc) << original;
            r = Muvora("run " + doc.string() + " \"Process extracted parts...\" " + c.args + at);
            EXPECT_EQ(r.status, 1) << c.args << at << "\n" << r.err;
            EXPECT_TRUE(Read(doc) == original) << c.args << at;
        }
    }
    // A list of layers to ignore that names none of layers 1 to 4 is refused before anything changes.
    for (const char* layers : {"x", "9"}) {
        std::ofstream(doc) << original;
        const Outcome r =
            Muvora("run " + doc.string() + " \"Process extracted parts...\" --select all --set 13=" + layers);
        EXPECT_EQ(r.status, 1) << layers << "\n" << r.err;
        EXPECT_NE(r.err.find("names no layers to ignore"), std::string::npos) << layers << "\n" << r.err;
        EXPECT_TRUE(Read(doc) == original) << layers;
    }
}
