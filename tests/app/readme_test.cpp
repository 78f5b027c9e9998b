// The README as a new user reads it: its first line sets up and edits the shipped example, its
// second runs the tests, every command line it shows on the shipped examples runs as written from
// the top of the tree, and its list of the commands that always show their dialog is the run's.
#include <gtest/gtest.h>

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

struct Readme : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("muvora-readme-" + std::to_string(getpid()));
    std::string text = ReadFile(fs::path(MUVORA_TEST_SOURCE_DIR) / "README.md");
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    // The command line as written, from the top of the tree, with `muvora` (or the build tree's
    // build/app/muvora) the program under test; its exit status, its stderr in `err`.
    int Shell(std::string line, std::string* err = nullptr, std::string* out = nullptr) {
        for (const std::string name : {"build/app/muvora ", "muvora "})
            for (size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1))
                if (at == 0 || line[at - 1] == ' ' || line[at - 1] == '(') {
                    line.replace(at, name.size(), std::string(MUVORA_BIN) + " ");
                    at += std::string(MUVORA_BIN).size();
                }
        const std::string script = (dir / "line.sh").string();
        std::ofstream(script) << "cd '" << MUVORA_TEST_SOURCE_DIR << "' && MUVORA_PREFS_DIR='"
                              << (dir / "prefs").string() << "' && export MUVORA_PREFS_DIR && " << line
                              << "\n";
        const int raw = std::system(
            ("sh " + script + " >" + (dir / "out").string() + " 2>" + (dir / "err").string()).c_str());
        if (err) *err = ReadFile(dir / "err");
        if (out) *out = ReadFile(dir / "out");
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    // The command lines of the ```sh blocks, a line ending in "\" joined to the next.
    std::vector<std::string> BlockLines() {
        std::vector<std::string> lines;
        std::istringstream in(text);
        bool inBlock = false;
        std::string pending;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("```", 0) == 0) {
                inBlock = line == "```sh";
                continue;
            }
            if (!inBlock || line.empty() || line[0] == '#') continue;
            if (!pending.empty()) line = pending + " " + line.substr(line.find_first_not_of(' '));
            pending.clear();
            if (line.back() == '\\') {
                pending = line.substr(0, line.size() - 1);
                continue;
            }
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(Readme, TheFirstLinesSetUpAndEditTheExampleThenRunTheTests) {
    const std::vector<std::string> lines = BlockLines();
    ASSERT_GE(lines.size(), 2u);
    const std::string& first = lines[0];
    ASSERT_EQ(first.rfind("bash .ci/setup && cmake -S . -B build -G Ninja && cmake --build build --target muvora && ", 0), 0u)
        << first;
    EXPECT_EQ(lines[1], "bash .ci/test");
    for (const char* script : {".ci/setup", ".ci/test"})
        EXPECT_TRUE(fs::exists(fs::path(MUVORA_TEST_SOURCE_DIR) / script)) << script;
    // Its commands after the build: the example is edited, and the edit shows in what is printed.
    const std::string commands = first.substr(first.find("build/app/muvora "));
    std::string err, out, before;
    ASSERT_EQ(Shell(commands, &err, &out), 0) << commands << "\n" << err;
    ASSERT_EQ(Shell("muvora dump examples/trio.json --score", &err, &before), 0) << err;
    EXPECT_NE(out.rfind("# muvora score", 0), std::string::npos) << out;
    EXPECT_NE(out, before) << "the first command changes nothing a user can see";
    EXPECT_EQ(err.find("changed nothing"), std::string::npos) << err;
}

TEST_F(Readme, EveryCommandLineOnTheExamplesRunsAsWritten) {
    std::vector<std::string> lines;
    for (const std::string& line : BlockLines())
        if (line.rfind("muvora ", 0) == 0) lines.push_back(line);
    // Command lines in the text that name a shipped example.
    for (size_t at = text.find("`muvora "); at != std::string::npos; at = text.find("`muvora ", at + 1)) {
        std::string span = text.substr(at + 1, text.find('`', at + 1) - at - 1);
        for (char& c : span)
            if (c == '\n') c = ' ';
        if (span.find("examples/") != std::string::npos) lines.push_back(span);
    }
    ASSERT_GE(lines.size(), 4u);
    const fs::path example = fs::path(MUVORA_TEST_SOURCE_DIR) / "examples/trio.json";
    const std::string shipped = ReadFile(example);
    for (const std::string& line : lines) {
        std::string err;
        EXPECT_EQ(Shell(line, &err), 0) << line << "\n" << err;
    }
    EXPECT_TRUE(ReadFile(example) == shipped) << "a command line of the README wrote into the tree";
}

// A command is in the README's list exactly when its run refuses --set for the dialog it always
// shows.
TEST_F(Readme, TheCommandsThatAlwaysShowTheirDialogAreListed) {
    const size_t from = text.find("These always show theirs");
    ASSERT_NE(from, std::string::npos);
    std::string list = text.substr(from, text.find("\n\n", from) - from);
    for (char& c : list)
        if (c == '\n') c = ' ';
    std::string menu, err;
    ASSERT_EQ(Shell("muvora menu", &err, &menu), 0) << err;
    std::istringstream lines(menu);
    int always = 0;
    for (std::string line; std::getline(lines, line);) {
        const size_t code = line.rfind(" code ");
        if (code == std::string::npos) continue;
        const std::string label =
            line.substr(line.find_first_not_of(' '), line.find("  ", 4) - line.find_first_not_of(' '));
        std::istringstream words(line.substr(code));
        std::string word;
        int number = 0;
        words >> word >> number;
        // From the temporary folder: an item 1 that names a file (Export's) writes it there.
        Shell("cd '" + dir.string() + "' && muvora run '" + MUVORA_TEST_SOURCE_DIR + "/examples/trio.json' " +
                  std::to_string(number) + " --select all --set 1=1 -o " + (dir / "out.json").string(),
              &err);
        const bool refused =
            err.find(" always opens its dialog, which --set does not reach") != std::string::npos ||
            err.find(" has a dialog of its own") != std::string::npos;
        always += refused;
        EXPECT_EQ(list.find(" " + label) != std::string::npos, refused) << label << "\n" << err;
    }
    EXPECT_GT(always, 10);
}

} // namespace
