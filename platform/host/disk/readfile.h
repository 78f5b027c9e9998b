// Reading an input whole: a regular file, a pipe, a FIFO or a terminal, held to a size limit as it
// is read. A directory is refused by name rather than read as an empty file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace host::disk {

// What an input may hold: at most `most` bytes (what it holds, e.g. "a document", names the
// refusal); `room` zero bytes more follow the text in the string handed back, for a reader that
// looks past the end.
struct ReadLimit {
    size_t most = SIZE_MAX;
    const char* what = "an input";
    size_t room = 0;
};

// The whole of `path` in `out` (its size is the text's plus `limit.room`); false with "cannot open
// PATH: ...", "cannot read PATH: ...", "cannot read PATH: it is a directory" or "PATH: larger than
// WHAT may be (N bytes)", `out` then unchanged. A regular file's size is checked before anything is
// allocated for it; a stream that cannot seek (a pipe, a FIFO) is read a piece at a time and
// refused as soon as it passes the limit, never read further.
bool ReadWholeFile(const std::string& path, std::string& out, std::string& error,
                   const ReadLimit& limit = {});
// The same for a descriptor already open (standard input), named `name` in messages; it is read
// from where it stands and left open.
bool ReadWholeStream(int fd, const std::string& name, std::string& out, std::string& error,
                     const ReadLimit& limit = {});

} // namespace host::disk
