// Reading an input whole: a regular file, a pipe or a FIFO reads the same, held to its limit as it
// is read; a directory is named as one, a missing file is reported.
#include <gtest/gtest.h>

#include "disk/readfile.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct ReadFile : testing::Test {
    fs::path dir;
    void SetUp() override {
        char tmpl[] = "/tmp/muvora-read-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string At(const char* name) { return (dir / name).string(); }
};

// Bytes that show where a piece went missing or was read twice.
std::string Pattern(size_t size) {
    std::string text(size, '\0');
    for (size_t i = 0; i < size; ++i)
        text[i] = char('a' + (i * 7 + i / 251) % 26);
    return text;
}

// Writes `text` to `fd` as far as the reader takes it, then closes it.
void Feed(int fd, const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        const ssize_t n = write(fd, text.data() + at, text.size() - at);
        if (n <= 0) break;
        at += size_t(n);
    }
    close(fd);
}

TEST_F(ReadFile, EveryKindOfInputReadsWholeWithItsRoomAfterIt) {
    // Larger than the first pieces a stream is read into, and not a multiple of any.
    const std::string text = Pattern(3 * 65536 + 12345);
    const host::disk::ReadLimit limit{text.size(), "an input", 64};
    std::ofstream(At("file"), std::ios::binary) << text;
    ASSERT_EQ(mkfifo(At("fifo").c_str(), 0600), 0);
    enum Kind { File, Pipe, Fifo, OpenFile };
    for (Kind kind : {File, Pipe, Fifo, OpenFile}) {
        std::string out, error;
        std::thread writer;
        bool read = false;
        if (kind == File) {
            read = host::disk::ReadWholeFile(At("file"), out, error, limit);
        } else if (kind == Pipe) {
            int fds[2];
            ASSERT_EQ(pipe(fds), 0);
            writer = std::thread(Feed, fds[1], text);
            read = host::disk::ReadWholeStream(fds[0], "standard input", out, error, limit);
            close(fds[0]);
        } else if (kind == Fifo) {
            writer = std::thread([&] { Feed(open(At("fifo").c_str(), O_WRONLY), text); });
            read = host::disk::ReadWholeFile(At("fifo"), out, error, limit);
        } else {
            // A redirected file is read from where it stands.
            const int fd = open(At("file").c_str(), O_RDONLY);
            ASSERT_EQ(lseek(fd, 5, SEEK_SET), 5);
            read =
                host::disk::ReadWholeStream(fd, "standard input", out, error, {text.size(), "an input", 64});
            close(fd);
        }
        if (writer.joinable()) writer.join();
        ASSERT_TRUE(read) << kind << ": " << error;
        const std::string expected = kind == OpenFile ? text.substr(5) : text;
        ASSERT_EQ(out.size(), expected.size() + 64) << kind;
        EXPECT_TRUE(out.compare(0, expected.size(), expected) == 0) << kind;
        EXPECT_EQ(out.find_first_not_of('\0', expected.size()), std::string::npos) << kind;
    }
}

TEST_F(ReadFile, AStreamPastItsLimitIsRefusedAsSoonAsItPassesIt) {
    const std::string text = Pattern(1 << 20);
    const host::disk::ReadLimit limit{100000, "a document"};
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::thread writer(Feed, fds[1], text);
    std::string out = "kept", error;
    EXPECT_FALSE(host::disk::ReadWholeStream(fds[0], "standard input", out, error, limit));
    EXPECT_EQ(error, "standard input: larger than a document may be (100000 bytes)");
    EXPECT_EQ(out, "kept");
    // One byte past the limit was read, not a byte more: the rest is still in the pipe.
    size_t unread = 0;
    char buffer[65536];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        unread += size_t(n);
    writer.join();
    close(fds[0]);
    EXPECT_EQ(unread, text.size() - 100001);

    // A regular file is refused by its size, exactly at the limit read.
    std::ofstream(At("file"), std::ios::binary) << text.substr(0, 100001);
    EXPECT_FALSE(host::disk::ReadWholeFile(At("file"), out, error, limit));
    EXPECT_EQ(error, At("file") + ": larger than a document may be (100000 bytes)");
    fs::resize_file(At("file"), 100000);
    EXPECT_TRUE(host::disk::ReadWholeFile(At("file"), out, error, limit)) << error;
    EXPECT_EQ(out, text.substr(0, 100000));
}

TEST_F(ReadFile, ADirectoryIsRefusedByName) {
    std::string text = "kept", error;
    EXPECT_FALSE(host::disk::ReadWholeFile(dir.string(), text, error));
    EXPECT_EQ(error, "cannot read " + dir.string() + ": it is a directory");
    EXPECT_EQ(text, "kept");
    const int fd = open(dir.string().c_str(), O_RDONLY);
    EXPECT_FALSE(host::disk::ReadWholeStream(fd, "standard input", text, error));
    EXPECT_EQ(error, "cannot read standard input: it is a directory");
    close(fd);
    EXPECT_FALSE(host::disk::ReadWholeFile(At("missing"), text, error));
    EXPECT_EQ(error.rfind("cannot open " + At("missing") + ": ", 0), 0u);
    EXPECT_EQ(text, "kept");
}

} // namespace
