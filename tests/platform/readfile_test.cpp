// Reading an input file whole: a directory is named as one, a missing file is reported.
#include <gtest/gtest.h>

#include "disk/readfile.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(ReadFile, ADirectoryIsRefusedByName) {
    char tmpl[] = "/tmp/muvora-read-XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    auto At = [&](const char* name) { return (dir / name).string(); };
    std::ofstream(At("doc.json")) << "text";
    std::string text = "kept", error;
    EXPECT_FALSE(host::disk::ReadWholeFile(dir.string(), text, error));
    EXPECT_EQ(error, "cannot read " + dir.string() + ": it is a directory");
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(host::disk::NotADirectory(dir.string(), error));
    EXPECT_TRUE(host::disk::NotADirectory(At("doc.json"), error));
    EXPECT_TRUE(host::disk::NotADirectory(At("missing"), error));
    ASSERT_TRUE(host::disk::ReadWholeFile(At("doc.json"), text, error)) << error;
    EXPECT_EQ(text, "text");
    EXPECT_FALSE(host::disk::ReadWholeFile(At("missing"), text, error));
    EXPECT_EQ(error.rfind("cannot open " + At("missing") + ": ", 0), 0u);
    fs::remove_all(dir);
}

} // namespace
