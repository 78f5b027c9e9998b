// The Lyrics commands end to end: each on a small lyric document, compared by its score text before
// and after, and a cancelled run leaving the file as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct LyricsRun : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("muvora-lyrics-" + std::to_string(getpid()));
    fs::path doc = dir / "doc.json";
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    int Muvora(const std::string& args, std::string* err = nullptr) {
        const std::string e = (dir / "stderr").string();
        const int raw = std::system(
            (std::string(MUVORA_BIN) + " " + args + " >" + (dir / "stdout").string() + " 2>" + e).c_str());
        if (err) *err = Read(e);
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    void New(const std::string& score) {
        std::ofstream(dir / "score.txt") << score;
        ASSERT_EQ(Muvora("new " + doc.string() + " --from " + (dir / "score.txt").string()), 0);
    }
    std::string Score() {
        Muvora("dump " + doc.string() + " --score");
        return Read(dir / "stdout");
    }
    // Runs the command and returns the score text afterwards; a run cancelled at its first
    // progress call first must leave the file untouched.
    std::string RunChecked(const std::string& command) {
        const std::string original = Read(doc);
        std::string err;
        EXPECT_EQ(Muvora("run " + doc.string() + " " + command + " --select all --cancel-at 1", &err), 1)
            << err;
        EXPECT_NE(err.find("did not run; the document is unchanged"), std::string::npos) << err;
        EXPECT_TRUE(Read(doc) == original) << command;
        EXPECT_EQ(Muvora("run " + doc.string() + " " + command + " --select all", &err), 0) << err;
        return Score();
    }
};

const char* const kSong = "staff 1\nmeasure 1-3\n"
                          "lyrics verse 1 \"^size(31)ab cd ef-gh ij\"\n"
                          "lyrics verse 2 \"la li lo\"\n"
                          "music 1 1\n"
                          " C4:1,ly=v1,ly=v2 | D4:2,ly=v1/0/0/40,ly=v2 E4:2,ly=v1/3/4/29 | F4:1,ly=v1\n";

TEST_F(LyricsRun, LongSyllablesOnBeatOneMoveRightByTheirExcessWidth) {
    New(kSong);
    const std::string before = Score();
    const std::string after = RunChecked("105");
    // "ab" at 31 points: 31 x 2 x 16 / 12 / 2 = 41, (41 - 17) x 100 x 12 / 16 / 100 = 18; "la" is 16 wide.
    EXPECT_NE(after.find("C4:1,ly=v1.1/18/0/0,ly=v2.1 |"), std::string::npos) << after;
    // Only entries at the start of their measure: E4 on beat 3 stays.
    EXPECT_NE(after.find("E4:2,ly=v1.3/3/4/29"), std::string::npos) << after;
    EXPECT_NE(before, after);
}

TEST_F(LyricsRun, MelismaSyllablesAreLeftAlignedWhenTheNextNoteHasNoneOfTheirLine) {
    New(kSong);
    const std::string after = RunChecked("205");
    // "li" on D4: E4 has no verse 2 syllable; C4's successor D4 carries both lines.
    EXPECT_NE(after.find("D4:2,ly=v1.2/0/0/40,ly=v2.2/100/0/0"), std::string::npos) << after;
    EXPECT_NE(after.find("C4:1,ly=v1.1,ly=v2.1 |"), std::string::npos) << after;
    // The last note's next measure does not exist: nothing is read past the document.
    EXPECT_NE(after.find("F4:1,ly=v1.4"), std::string::npos) << after;
}

TEST_F(LyricsRun, ShiftLyricsMovesByNoteLength) {
    New("staff 1\nmeasure 1-3 time 12/4\nlyrics verse 1 \"a b c d e\"\nmusic 1 1\n"
        " C4:2,ly=v1 C4:2.,ly=v1 C4:1,ly=v1 | C4:e8192,ly=v1 | C4:1.,ly=v1 r:2\n");
    const std::string after = RunChecked("117");
    // Half note and dotted half: below option 4 (4096); whole: option 1; double whole: option 2;
    // dotted whole counts as whole (option 20) and adds option 21.
    EXPECT_NE(after.find("C4:2,ly=v1.1 C4:2.,ly=v1.2 C4:1,ly=v1.3/5/0/0 |"), std::string::npos) << after;
    EXPECT_NE(after.find("ly=v1.4/14/0/0"), std::string::npos) << after;
    EXPECT_NE(after.find("C4:1.,ly=v1.5/15/0/0"), std::string::npos) << after;
}

TEST_F(LyricsRun, AdjustmentsResetTheChosenOffsets) {
    New(kSong);
    const std::string before = Score();
    std::string err;
    // With every reset switched off nothing changes.
    ASSERT_EQ(Muvora("run " + doc.string() + " 156 --select all", &err), 0) << err;
    EXPECT_EQ(Score(), before);
    const std::string after = RunChecked("156 --set 1=1 --set 2=1");
    EXPECT_NE(after.find("E4:2,ly=v1.3/0/0/29"), std::string::npos) << after;
}

TEST_F(LyricsRun, AssignmentsCopyAVerseWithoutStackingCopies) {
    New(kSong);
    const std::string after = RunChecked("188");
    EXPECT_NE(after.find("C4:1,ly=v1.1,ly=v2.1,ly=v3.1,ly=v4.1 |"), std::string::npos) << after;
    EXPECT_NE(after.find("E4:2,ly=v1.3/3/4/29,ly=v2.3/3/4/29,ly=v3.3/3/4/29,ly=v4.3/3/4/29"),
              std::string::npos)
        << after;
    std::string err;
    ASSERT_EQ(Muvora("run " + doc.string() + " 188 --select all", &err), 0) << err;
    EXPECT_EQ(Score(), after) << "a second run overwrites its copies";
    // An empty range copies nothing; a range from 0 starts at verse 1.
    New(kSong);
    const std::string before = Score();
    ASSERT_EQ(Muvora("run " + doc.string() + " 188 --select all --set 2=3 --set 3=1", &err), 0) << err;
    EXPECT_EQ(Score(), before);
    ASSERT_EQ(Muvora("run " + doc.string() + " 188 --select all --set 2=0 --set 3=2", &err), 0) << err;
    EXPECT_NE(Score().find("C4:1,ly=v1.1,ly=v2.1 |"), std::string::npos) << Score();
    EXPECT_EQ(Score().find("ly=v0"), std::string::npos) << Score();
}

TEST_F(LyricsRun, WordExtensionsRunUnderTheFollowingNotes) {
    New("staff 1\nmeasure 1-2\nlyrics verse 1 \"Ah men ti-me\"\nmusic 1 1\n"
        " C4:4,ly=v1 D4:4 E4:4 r:4 | C4:4,ly=v1 D4:4,ly=v1 E4:4 F4:4,ly=v1\n");
    const std::string before = Score();
    const std::string after = RunChecked("162");
    // "Ah" runs to E4; "men" ends on its own note; "ti-" is hyphenated; the last syllable is not extended.
    EXPECT_NE(after.find("C4:4,ly=v1.1/0/0/"), std::string::npos) << after;
    EXPECT_NE(after.find("C4:4,ly=v1.2 D4:4,ly=v1.3 E4:4 F4:4,ly=v1.4"), std::string::npos) << after;
    EXPECT_NE(before, after);
}

} // namespace
