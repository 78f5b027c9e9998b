// muvora dump FILE --layout: the score's structure from a document on disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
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
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    int raw = pclose(pipe);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out};
}

TEST(DumpLayout, PrintsTheStructureOfADocument) {
    std::filesystem::path doc =
        std::filesystem::temp_directory_path() / ("muvora-layout-" + std::to_string(getpid()) + ".json");
    ASSERT_EQ(Muvora("new " + doc.string() + " --staves 2 --measures 3").first, 0);
    EXPECT_EQ(Muvora("dump " + doc.string() + " --layout"),
              std::make_pair(0, std::string("staff 1 at 0\n"
                                            "staff 2 at -288\n")));
    EXPECT_EQ(Muvora("dump " + doc.string() + " --layout --tag SOIu").first, 2);
    EXPECT_EQ(Muvora("dump " + doc.string() + "-missing --layout").first, 1);
    std::filesystem::remove(doc);
}

} // namespace
