// Reading an input whole, through the system's calls so that every failure is seen.
#include "disk/readfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace host::disk {
namespace {

// A stream of unknown length is read into pieces, each twice the one before up to the largest, and
// joined once at its end: the text is held at most twice, briefly, and never copied as it grows.
constexpr size_t kFirstPiece = size_t(64) << 10;
constexpr size_t kLargestPiece = size_t(16) << 20;

struct Piece {
    std::string bytes;
    size_t used = 0;
};

} // namespace

bool ReadWholeStream(int fd, const std::string& name, std::string& out, std::string& error,
                     const ReadLimit& limit) {
    struct stat st;
    const bool known = fstat(fd, &st) == 0;
    if (known && S_ISDIR(st.st_mode)) {
        error = "cannot read " + name + ": it is a directory";
        return false;
    }
    auto tooLarge = [&] {
        error = name + ": larger than " + limit.what + " may be (" + std::to_string(limit.most) + " bytes)";
        return false;
    };
    // A regular file says what it holds from where it is read: over the limit, it is refused
    // before anything is allocated, else its text is read into one piece of that size (a byte more
    // to see its end, and the room).
    size_t expected = 0;
    if (known && S_ISREG(st.st_mode)) {
        const off_t at = lseek(fd, 0, SEEK_CUR);
        const off_t left = st.st_size - std::max<off_t>(at, 0);
        if (left > 0 && uint64_t(left) > limit.most) return tooLarge();
        if (left > 0) expected = size_t(left);
    }
    // Never more than a byte past the limit is read: that byte shows the input is over it.
    const size_t most = limit.most == SIZE_MAX ? SIZE_MAX : limit.most + 1;
    std::vector<Piece> pieces;
    size_t total = 0, next = expected ? expected + 1 + limit.room : kFirstPiece;
    for (;;) {
        if (pieces.empty() || pieces.back().used == pieces.back().bytes.size()) {
            pieces.push_back({std::string(next, '\0'), 0});
            next = std::min(std::max(next, kFirstPiece) * 2, kLargestPiece);
        }
        Piece& piece = pieces.back();
        const size_t want = std::min(piece.bytes.size() - piece.used, most - total);
        const ssize_t n = read(fd, piece.bytes.data() + piece.used, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot read " + name + ": " + std::strerror(errno);
            return false;
        }
        if (n == 0) break;
        piece.used += size_t(n);
        total += size_t(n);
        if (total > limit.most) return tooLarge();
    }
    std::string text;
    if (pieces.size() == 1) {
        text = std::move(pieces.front().bytes);
        text.resize(total);
    } else {
        text.reserve(total + limit.room);
        for (Piece& piece : pieces) {
            text.append(piece.bytes, 0, piece.used);
            piece.bytes = std::string();
        }
    }
    text.resize(total + limit.room, '\0');
    out = std::move(text);
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& out, std::string& error, const ReadLimit& limit) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool read = ReadWholeStream(fd, path, out, error, limit);
    close(fd);
    return read;
}

} // namespace host::disk
