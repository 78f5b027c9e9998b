// muvora keys: the hot keys pressed on a document from the command line, as the key monitor sees
// them; Option-Down moves the selected notes onto the next staff and Option-Up brings them back.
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

// Runs the built muvora binary through the shell on a small two-staff score and checks its exit
// status, its stderr and the files it writes. SetUp builds doc anew for each test in a directory
// named after the process ID, and TearDown deletes that directory. Each Muvora call replaces err,
// and Score calls Muvora too, so err has to be checked before the next dump.
struct Keys : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("muvora-keys-" + std::to_string(getpid()));
    fs::path doc = dir / "doc.json", down = dir / "down.json", back = dir / "back.json";
    std::string err;
    void SetUp() override {
        fs::create_directories(dir);
        std::ofstream(dir / "score.txt")
            << "staff 1\nstaff 2\nmeasure 1-2\nmusic 1 1\n C5:4 D5:4 E5:2 | F5:1\n"
               "music 2 1\n C4:1 | C4:1\n";
        ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "score.txt").string()), 0);
    }
    void TearDown() override { fs::remove_all(dir); }
    int Muvora(const std::string& args, std::string* out = nullptr) {
        const std::string o = (dir / "stdout").string(), e = (dir / "stderr").string();
        // std::system returns a wait status, not the exit code: an exit with 2 typically arrives
        // as 512, which WEXITSTATUS turns back into 2. An end by signal gives -1.
        const int raw = std::system((std::string(MUVORA_BIN) + " " + args + " >" + o + " 2>" + e).c_str());
        std::ifstream eo(e), oo(o);
        std::stringstream es, os;
        es << eo.rdbuf();
        os << oo.rdbuf();
        err = es.str();
        if (out) *out = os.str();
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::string Score(const fs::path& p) {
        std::string out;
        Muvora("dump " + p.string() + " --score", &out);
        return out;
    }
};

TEST_F(Keys, OptionDownCrossesTheNotesToTheNextStaffAndOptionUpBringsThemBack) {
    const std::string before = Score(doc);
    ASSERT_EQ(Muvora("keys " + doc.string() + " option+down --select 1:1 -o " + down.string()), 0) << err;
    EXPECT_EQ(err, "undo edit: MV Cross-Staff\n");
    const std::string crossed = Score(down);
    EXPECT_NE(crossed, before);
    EXPECT_NE(crossed.find("C5{f=0x10000000}:4"), std::string::npos) << crossed;
    // Measure 2 lies outside --select 1:1, so its F5 must still be dumped without a flag in
    // braces.
    EXPECT_NE(crossed.find("\n  F5:1\n"), std::string::npos) << "measure 2 was not selected\n" << crossed;
    ASSERT_EQ(Muvora("keys " + down.string() + " option+up --select 1:1 -o " + back.string()), 0) << err;
    EXPECT_EQ(Score(back), before);
}

TEST_F(Keys, WithoutASelectionOrWithAnUnknownKeyNothingIsWritten) {
    const struct {
        const char* args;
        // 1 when nothing is selected, 2 for an unknown key or modifier and for staff 9, which the
        // score lacks.
        int status;
    } cases[] = {{"option+down", 1},
                 {"option+left --select 1:1", 2},
                 {"hyper+down --select 1:1", 2},
                 {"option+down --select 9:1", 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(Muvora("keys " + doc.string() + " " + c.args + " -o " + down.string()), c.status) << c.args;
        // Nothing removes down between cases, so a file written by one case would fail the later
        // ones too.
        EXPECT_FALSE(fs::exists(down)) << c.args;
    }
}

} // namespace
