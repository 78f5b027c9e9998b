// muvora run: a menu command on a document from the command line, its transcript, its exit status,
// and the rule that the document is written only when the command ran.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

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
        ASSERT_EQ(Muvora("new " + doc.string() + " --from " + (dir / "score.txt").string()).status, 0);
    }
    void TearDown() override { fs::remove_all(dir); }
    Outcome Muvora(const std::string& args) {
        const std::string o = (dir / "stdout").string(), e = (dir / "stderr").string();
        const int raw = std::system((std::string(MUVORA_BIN) + " " + args + " >" + o + " 2>" + e).c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read(o), Read(e)};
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
        {"", 1, "asked a question nobody answered", false},
        {"--answer maybe", 2, "--answer takes yes, no", false},
    };
    for (const Case& c : cases) {
        fs::remove(out);
        Outcome r = Muvora("run " + doc.string() + " \"Respell Notes\" " + c.answers + " -o " + out.string());
        EXPECT_EQ(r.status, c.status) << c.answers << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.answers << "\n" << r.err;
        EXPECT_EQ(fs::exists(out), c.written) << c.answers;
        EXPECT_TRUE(Read(doc) == original) << c.answers;
    }
}

TEST_F(Run, RefusedFailedAndCancelledRunsLeaveTheFileUntouched) {
    const std::string original = Read(doc);
    struct Case {
        std::string args;
        int status;
        std::string err;
    } cases[] = {
        {"\"Smart Split Point\" --select all", 1, "\"MV Smart Split Point\" is not available yet."},
        {"Find --select all", 1, "\"MV Find\" needs its dialog, which is not available yet."},
        {"Accidentals --select all --keys command", 1, "needs its dialog"},
        {"Respel", 2, "no command 'Respel'; did you mean:\n  Music/Respell Notes"},
        {"5", 2, "5 names more than one command"},
        {"\"Respell Notes\" --select 1-3:1-2", 2, "does not fit the document"},
        {"\"Respell Notes\" --select 1:x", 2, "--select takes SLOTS:MEASURES"},
        {"Accidentals --set 4=2", 2, "--set 4=2: takes a whole number from 0 to 1, not '2'"},
        {"Accidentals --set Frobnicate=1", 2, "has no item 'Frobnicate'"},
        {"Accidentals --keys alt", 2, "--keys takes option, shift and command"},
        {"Accidentals --lang fr", 2, "--lang takes en or de"},
        {"Music/Harmonics --set 1=1", 2, "has a dialog of its own"},
    };
    for (const Case& c : cases) {
        Outcome r = Muvora("run " + doc.string() + " " + c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_TRUE(Read(doc) == original) << c.args;
    }
    EXPECT_EQ(Muvora("run " + (dir / "missing.json").string() + " 142").status, 1);
}

TEST_F(Run, CancellingAtAProgressCallLeavesTheFileUntouched) {
    // The second region driver reports every 40th measure step: 40 measures of one staff, walked in
    // each of the four shown layers, make four progress calls.
    std::string text = "staff 1\nmeasure 1-40\nmusic 1 1\n";
    for (int m = 1; m <= 40; ++m)
        text += std::string(m > 1 ? " | " : " ") + "D4:4 Eb4:4 E4:4 C4:4";
    std::ofstream(dir / "long.txt") << text << "\n";
    ASSERT_EQ(Muvora("new " + doc.string() + " --from " + (dir / "long.txt").string()).status, 0);
    const std::string original = Read(doc);
    Outcome r = Muvora("run " + doc.string() + " \"Respell Notes\" --select all --cancel-at 4");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("did not run; the document is unchanged"), std::string::npos) << r.err;
    EXPECT_TRUE(Read(doc) == original);
    EXPECT_EQ(Muvora("run " + doc.string() + " \"Respell Notes\" --select all --cancel-at 5").status, 0);
    EXPECT_FALSE(Read(doc) == original);
}

TEST_F(Run, FillPadsMeasuresWithRestsAndCalculateDurationReportsTheLength) {
    std::ofstream(dir / "short.txt") << "staff 1\nmeasure 1-2\nmusic 1 1\n C4:2 | C4:1\n";
    ASSERT_EQ(Muvora("new " + doc.string() + " --from " + (dir / "short.txt").string()).status, 0);
    Outcome r = Muvora("run " + doc.string() + " Music/Fill --select all");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string filled = Score(doc);
    EXPECT_NE(filled.find("C4:2 =r@C4{f=0x80000000}:4"), std::string::npos) << filled;
    // With the non-empty measures left alone nothing is padded.
    std::ofstream(dir / "short.txt") << "staff 1\nmeasure 1-2\nmusic 1 1\n C4:2 | C4:1\n";
    ASSERT_EQ(Muvora("new " + doc.string() + " --from " + (dir / "short.txt").string()).status, 0);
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

} // namespace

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
         "music 1 1\n  E4{id=2}:2,id=4 G4{id=2}:2 |\n  E4{id=2}:1,id=8\nmusic 1 1 layer 2\n  C4:2,id=6 "
         "D4:2,id=7 |\n"
         "  C4:1\n"},
        {"Tremolos", "music 1 1\n C4:4 C4:4 D4:2 | E4:2 E4:2\n", "123", "undo edit: MV Tremolos\n",
         "music 1 1\n  [1/16:1/2 C4:32,f=0x404000 =C4:32,f=0x400000] D4:2 |\n"
         "  [1/16:2/2 E4:32,f=0x404080 =E4:32,f=0x400080]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir / "rhythm.txt") << "staff 1\nmeasure 1-2\n" << c.music;
        ASSERT_EQ(Muvora("new " + doc.string() + " --from " + (dir / "rhythm.txt").string()).status, 0);
        const std::string before = Score(doc), original = Read(doc);
        Outcome r = Muvora("run " + doc.string() + " " + c.command + " --select all --cancel-at 2");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_TRUE(Read(doc) == original) << "a cancelled run leaves the file untouched";
        r = Muvora("run " + doc.string() + " " + c.command + " --select all -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, c.undo);
        const std::string after = Score(out);
        EXPECT_EQ(before.substr(0, before.find("music ")), after.substr(0, after.find("music ")));
        EXPECT_EQ(after.substr(after.find("music ")), c.after);
    }
    // Playback notes for tremolos come with the playback tools: the run says so and changes nothing.
    const std::string original = Read(doc);
    const Outcome r = Muvora("run " + doc.string() + " 123 --select all --set 8=1");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("is not available yet"), std::string::npos) << r.err;
    EXPECT_TRUE(Read(doc) == original);
}

} // namespace
