// muvora dump FILE --layout: the score's structure from a document on disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs muvora with stderr discarded; the exit status and what it printed.
std::pair<int, std::string> Muvora(const std::string& args) {
    std::string out;
    FILE* pipe = popen((std::string(MUVORA_BIN) + " " + args + " 2>/dev/null").c_str(), "r");
    if (!pipe) return {-1, out};
    char buffer[256];
    // Output is read to its end before pclose, so a long dump cannot leave the child blocked on a
    // full pipe.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    // pclose gives a wait status, not the exit code. Without a normal exit the result is -1, as
    // for a failed popen, and so matches none of the 0, 1 or 2 expected below.
    int raw = pclose(pipe);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out};
}

TEST(DumpLayout, ANewDocumentComesLaidOut) {
    // The process id in the name keeps test processes running side by side out of each other's
    // files.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("muvora-layout-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string doc = (dir / "new.json").string(), scored = (dir / "scored.json").string();
    const std::string score = (dir / "score.txt").string();
    // No measure line here: the two measures of the expected layout come from the music.
    std::ofstream(score) << "staff 1 name \"Oboe\"\nmusic 1 1\n  C4:1 | D4:1\n";
    struct {
        std::string make, file;
        const char* layout;
    } cases[] = {
        {"new " + doc + " --staves 2 --measures 12", doc,
         "staff 1 at 0\n"
         "staff 2 at -288\n"
         "system 1 measures 1-9 staves 1 2 margins 0 0\n"
         "system 2 measures 10-12 staves 1 2 margins 0 0\n"
         "page 1 systems 1-2 size 2448x3168\n"},
        {"new " + scored + " --from " + score, scored,
         "staff 1 \"Oboe\" at 0\n"
         "system 1 measures 1-2 staves 1 margins 0 0\n"
         "page 1 systems 1-1 size 2448x3168\n"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Muvora(c.make).first, 0) << c.make;
        EXPECT_EQ(Muvora("dump " + c.file + " --layout"), std::make_pair(0, std::string(c.layout))) << c.make;
    }
    // Asking for the layout and a tag together gives status 2, a file that is not there status 1.
    EXPECT_EQ(Muvora("dump " + doc + " --layout --tag SOIu").first, 2);
    EXPECT_EQ(Muvora("dump " + doc + "-missing --layout").first, 1);
    std::filesystem::remove_all(dir);
}

} // namespace
