// The shell's file utilities: UTF-8 names, trash, delete, existence and counted texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <unistd.h>

#include "fileutils.h"
#include "macos/trash.h"

namespace {

namespace fs = std::filesystem;

// Encodes names, moves and deletes real files, and unpacks counted texts, comparing each result
// with exact bytes or with what is left on disk. Name builds the UTF-16 inputs for the encoder.
// The file test works in a temporary directory named after the process id and points the shared
// trash folder into it, so the folder has to be set before the first move and cleared at the end.
HFSUniStr255 Name(std::initializer_list<uint16_t> units) {
    HFSUniStr255 n{};
    for (uint16_t u : units)
        n.unicode[n.length++] = u;
    return n;
}

TEST(FileUtils, Utf8EncodeConvertsOrRefuses) {
    // A surrogate pair becomes one four-byte sequence: D834 DD1E is U+1D11E, giving F0 9D 84 9E.
    // Half a pair, high or low, refuses the whole name, while an empty name is valid and yields an
    // empty string, not null.
    const struct {
        HFSUniStr255 name;
        const char* utf8; // null: refused
    } cases[] = {{Name({'a', 0xE4, 0x20AC}), "a\xC3\xA4\xE2\x82\xAC"},
                 {Name({0xD834, 0xDD1E}), "\xF0\x9D\x84\x9E"},
                 {Name({}), ""},
                 {Name({0xD834}), nullptr},
                 {Name({0xDD1E, 'a'}), nullptr}};
    for (const auto& c : cases) {
        char* out = Utf8Encode(c.name);
        if (!c.utf8) {
            EXPECT_EQ(out, nullptr);
        } else {
            ASSERT_NE(out, nullptr);
            EXPECT_STREQ(out, c.utf8);
        }
        // The caller owns the returned array; for refused names this deletes null, which does
        // nothing.
        delete[] out;
    }
}

TEST(FileUtils, TrashDeleteAndExistence) {
    const fs::path dir = fs::temp_directory_path() / ("muvora-fileutils-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    host::trash::SetFolder((dir / "Trash").string());
    // Both files are called a.txt but lie in different folders, so they collide only in the trash,
    // where the second becomes "a 2.txt".
    std::string a = (dir / "a.txt").string(), b = (dir / "sub" / "a.txt").string();
    fs::create_directories(dir / "sub");
    std::ofstream(a) << "1";
    std::ofstream(b) << "2";
    EXPECT_TRUE(FileExists(a.c_str()));
    EXPECT_TRUE(MoveToTrash(a.data()));
    EXPECT_TRUE(MoveToTrash(b.data())); // the same name again
    EXPECT_FALSE(FileExists(a.c_str()));
    EXPECT_TRUE(fs::exists(dir / "Trash" / "a.txt"));
    EXPECT_TRUE(fs::exists(dir / "Trash" / "a 2.txt"));
    EXPECT_FALSE(MoveToTrash(a.data())); // gone already
    EXPECT_FALSE(MoveToTrash(nullptr));
    std::string c = (dir / "c").string();
    std::ofstream(c) << "3";
    EXPECT_TRUE(DeleteImmediately(c.data()));
    EXPECT_FALSE(DeleteImmediately(c.data()));
    EXPECT_FALSE(FileExists(c.c_str()));
    EXPECT_FALSE(FileExists(nullptr));
    host::trash::SetFolder("");
    fs::remove_all(dir);
}

TEST(FileUtils, P2cCopiesTheCountedText) {
    char out[256];
    // The count byte 3 ends the text before 'd'.
    const unsigned char text[] = {3, 'a', 'b', 'c', 'd'};
    p2c(out, text);
    EXPECT_STREQ(out, "abc");
    const unsigned char empty[] = {0};
    p2c(out, empty);
    EXPECT_STREQ(out, "");
    // The largest count, 255, plus the terminator exactly fills the 256 bytes of out.
    unsigned char full[256];
    full[0] = 255;
    for (int i = 1; i < 256; ++i)
        full[i] = 'x';
    p2c(out, full);
    EXPECT_EQ(std::strlen(out), 255u);
}

} // namespace
