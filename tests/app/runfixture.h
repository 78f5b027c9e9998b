// For the end-to-end tests of commands: a document built from a score text in a folder of its own,
// the muvora program run on it, and the lines of its score dump that a command changes.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "../sweep/menucommands.h"

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A document's JSON with one more record: an 'other' record {cmper, 0} of the tag, its bytes in hex.
inline std::string WithRecord(std::string json, const std::string& tag, int cmper, const std::string& hex) {
    const std::string records = "\"records\": [";
    json.insert(json.find(records) + records.size(), "{\"tag\":\"" + tag +
                                                         "\",\"key\":{\"cmper\":" + std::to_string(cmper) +
                                                         ",\"inci\":0},\"bytes\":\"" + hex + "\"},\n");
    return json;
}

// A document's JSON with font 0 renamed ('otFN' {0}: the name's UTF-16 units); the name is ASCII.
inline std::string WithFontZero(const std::string& json, const std::string& name) {
    std::string units;
    for (char c : name) {
        char unit[5];
        std::snprintf(unit, sizeof unit, "%02x00", unsigned(static_cast<unsigned char>(c)));
        units += unit;
    }
    return WithRecord(json, "otFN", 0, units);
}

struct CommandRun : testing::Test {
    struct Outcome {
        int status;
        std::string out, err;
    };
    std::filesystem::path dir, doc, out;

    // The document from the score; `name` keeps parallel tests apart.
    void Make(const std::string& name, const std::string& score) {
        dir = std::filesystem::temp_directory_path() / ("muvora-" + name + "-" + std::to_string(getpid()));
        doc = dir / "doc.json";
        out = dir / "out.json";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "score.txt") << score;
        ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "score.txt").string()).status,
                  0);
    }
    void TearDown() override {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    Outcome Muvora(const std::string& args) {
        const std::string o = (dir / "stdout").string(), e = (dir / "stderr").string();
        // Saved options stay in the test's folder, apart from the user's and other tests'.
        const std::string prefs = "MUVORA_PREFS_DIR=" + (dir / "prefs").string() + " ";
        const int raw =
            std::system((prefs + std::string(MUVORA_BIN) + " " + args + " >" + o + " 2>" + e).c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(o), ReadFile(e)};
    }
    // The document's score text from the line `header` ("music 2 1\n") up to its systems; empty
    // when it has no such line.
    std::string Section(const std::filesystem::path& p, const std::string& header) {
        const std::string dump = Muvora("dump " + p.string() + " --score").out;
        const size_t at = dump.find(header);
        return at == std::string::npos ? "" : dump.substr(at, dump.find("system", at) - at);
    }
    // The lines of the document's score text that begin with one of the prefixes.
    std::string Lines(const std::filesystem::path& p, std::initializer_list<const char*> prefixes) {
        std::istringstream lines(Muvora("dump " + p.string() + " --score").out);
        std::string kept;
        for (std::string line; std::getline(lines, line);)
            for (const char* prefix : prefixes)
                if (line.rfind(prefix, 0) == 0) {
                    kept += line + "\n";
                    break;
                }
        return kept;
    }
};
