// For the end-to-end tests of single commands: a scratch folder with a document built from score
// text, and muvora run as a child process with its exit status and output.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

inline std::string ReadWholeFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct ChildRun : testing::Test {
    std::filesystem::path dir, doc, out;
    // The document from this score text, in a folder named after the test kind.
    void Start(const std::string& kind, const std::string& score) {
        dir = std::filesystem::temp_directory_path() / ("muvora-" + kind + "-" + std::to_string(getpid()));
        doc = dir / "doc.json";
        out = dir / "out.json";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "score.txt") << score;
        ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "score.txt").string()), 0);
    }
    void TearDown() override {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    int Muvora(const std::string& args, std::string* stdOut = nullptr, std::string* stdErr = nullptr) {
        // Saved options stay in the test's folder, apart from the user's and other tests'.
        const std::string prefs = "MUVORA_PREFS_DIR=" + (dir / "prefs").string() + " ";
        return System(prefs + std::string(MUVORA_BIN) + " " + args, stdOut, stdErr);
    }
    // A shell command line: its exit status, its stdout and stderr kept (in the test's folder).
    int System(const std::string& line, std::string* stdOut = nullptr, std::string* stdErr = nullptr) {
        const std::filesystem::path o = dir / "stdout", e = dir / "stderr";
        const int raw = std::system((line + " >" + o.string() + " 2>" + e.string()).c_str());
        if (stdOut) *stdOut = ReadWholeFile(o);
        if (stdErr) *stdErr = ReadWholeFile(e);
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    // Every name in the test's folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Output(const std::string& args) {
        std::string s;
        Muvora(args, &s);
        return s;
    }
};
