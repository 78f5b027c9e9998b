// Whole files read for the importers.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "filebytes.h"

namespace {

// Checks that a file is read byte for byte up to a size limit, and that anything other than a
// readable regular file is refused.
TEST(ReadFileBytes, ReadsWholeFilesUpToTheLimit) {
    const std::string path = testing::TempDir() + "filebytes_test.bin";
    {
        std::ofstream out(path, std::ios::binary);
        // The explicit length 5 keeps the bytes after the embedded null.
        out << std::string("a\0b\r\n", 5);
    }
    std::vector<char> bytes;
    ASSERT_TRUE(ReadFileBytes(path.c_str(), bytes, 100));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string("a\0b\r\n", 5));
    // The limit is one byte short, and the bytes of the earlier read must be gone after the
    // failure.
    EXPECT_FALSE(ReadFileBytes(path.c_str(), bytes, 4));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(ReadFileBytes((path + ".missing").c_str(), bytes, 100));
    EXPECT_FALSE(ReadFileBytes("", bytes, 100));
    EXPECT_FALSE(ReadFileBytes(nullptr, bytes, 100));
    EXPECT_FALSE(ReadFileBytes(testing::TempDir().c_str(), bytes, 100));
    const std::string fifo = path + ".fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Nobody writes to this pipe, so a plain blocking open would hang here.
    EXPECT_FALSE(ReadFileBytes(fifo.c_str(), bytes, 100));
    std::remove(fifo.c_str());
    { std::ofstream empty(path, std::ios::binary | std::ios::trunc); }
    // An empty file is a success with no bytes, not an error.
    EXPECT_TRUE(ReadFileBytes(path.c_str(), bytes, 100));
    EXPECT_TRUE(bytes.empty());
    std::remove(path.c_str());
}

} // namespace
