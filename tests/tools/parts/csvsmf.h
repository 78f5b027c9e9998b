// Standard MIDI Files written by csvmidi from CSV texts, and read back by midicsv (Debian midicsv),
// for the reader's tests: another program's idea of the same bytes.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace csvsmf {

inline bool Available() {
    return std::system("command -v csvmidi >/dev/null 2>&1 && command -v midicsv >/dev/null 2>&1") == 0;
}

// A scratch folder removed with the object.
struct Folder {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("muvora-csvsmf-" + std::to_string(getpid()));
    Folder() { std::filesystem::create_directories(dir); }
    ~Folder() { std::filesystem::remove_all(dir); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // The file csvmidi writes for the CSV text; empty when csvmidi refuses it.
    std::filesystem::path Write(const std::string& csv, const std::string& name = "in") const {
        const std::filesystem::path text = dir / (name + ".csv"), mid = dir / (name + ".mid");
        std::ofstream(text) << csv;
        const std::string command = "csvmidi " + text.string() + " " + mid.string();
        return std::system(command.c_str()) == 0 ? mid : std::filesystem::path();
    }
    // midicsv's dump of the file.
    std::string Dump(const std::filesystem::path& mid) const {
        const std::filesystem::path out = dir / "dump.csv";
        const std::string command = "midicsv " + mid.string() + " " + out.string();
        EXPECT_EQ(std::system(command.c_str()), 0);
        return Read(out);
    }
    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

} // namespace csvsmf
