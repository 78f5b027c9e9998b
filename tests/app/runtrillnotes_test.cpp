// muvora run: Parenthesized Trill Notes and Fix Trill Notes on a small document, checked by its
// dump before and after, and a cancelled run that leaves the file as it was.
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

struct RunTrillNotes : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("muvora-trill-" + std::to_string(getpid()));
    fs::path doc = dir / "doc.json", out = dir / "out.json";
    void SetUp() override {
        fs::create_directories(dir);
        std::ofstream(dir / "score.txt") << "staff 1\nmeasure 1-2\nmusic 1 1\n"
                                            " D5:4,grace C5:4 r:4 r:2 | G4:8,grace F4:2 r:2\n";
        ASSERT_EQ(Muvora("new " + doc.string() + " --from " + (dir / "score.txt").string()), 0);
    }
    void TearDown() override { fs::remove_all(dir); }
    int Muvora(const std::string& args, std::string* out = nullptr) {
        const fs::path o = dir / "stdout";
        const int raw =
            std::system((std::string(MUVORA_BIN) + " " + args + " >" + o.string() + " 2>/dev/null").c_str());
        if (out) *out = Read(o);
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::string Score(const fs::path& p) {
        std::string s;
        Muvora("dump " + p.string() + " --score", &s);
        return s;
    }
};

TEST_F(RunTrillNotes, GraceNotesBecomeTrillNotesAfterTheirMainNotes) {
    const std::string before = Score(doc);
    ASSERT_EQ(Muvora("run " + doc.string() + " 100 --select all -o " + out.string()), 0);
    const std::string after = Score(out);
    ASSERT_NE(after, before);
    // the quarter grace note: a hidden sixteenth rest and an eighth trill note in voice 2
    EXPECT_NE(after.find("C5:4,id=2 (=r@C4{f=0x80000000}:16,"), std::string::npos) << after;
    EXPECT_NE(after.find("f=0x81008000 D5:8,"), std::string::npos) << after;
    // an eighth grace note is not of the chosen value
    EXPECT_NE(after.find("G4:8,grace"), std::string::npos) << after;

    // Fix Trill Notes finds its pattern and changes nothing without a new accidental.
    const fs::path fixed = dir / "fixed.json";
    ASSERT_EQ(Muvora("run " + out.string() + " 200 --select all -o " + fixed.string()), 0);
    EXPECT_EQ(Score(fixed), after);
}

TEST_F(RunTrillNotes, ACancelledRunLeavesTheDocumentUnchanged) {
    const std::string original = Read(doc);
    EXPECT_NE(Muvora("run " + doc.string() + " 100 --select all --cancel-at 1"), 0);
    EXPECT_EQ(Read(doc), original);
}

} // namespace
