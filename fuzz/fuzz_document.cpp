// Document files: any input is read or refused with a message, never a crash; the entry records of
// what was read go through the checks a document's opening makes, which take any store content. A
// part of the inputs is also opened from a pipe, as standard input is, read a piece at a time: it
// must open, or be refused, as its text is.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

#include "doc/document.h"
#include "frames/frameinvariants.h"
#include "fuzzoptions.h"

namespace {

// Opens the text through a pipe; whether it opened, and with `error` its message when not.
bool OpenThroughPipe(std::string_view text, std::string& error) {
    int fds[2];
    if (pipe(fds) != 0) __builtin_trap();
    std::thread writer([&] {
        for (size_t at = 0; at < text.size();) {
            const ssize_t n = write(fds[1], text.data() + at, text.size() - at);
            if (n <= 0) break;
            at += size_t(n);
        }
        close(fds[1]);
    });
    const bool opened = host::OpenDocumentStream(fds[0], "pipe", error);
    // A refusal may come before the writer is done: what it has left is read off.
    char rest[4096];
    while (read(fds[0], rest, sizeof rest) > 0) {
    }
    writer.join();
    close(fds[0]);
    return opened;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::Store store;
    std::string error;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool read = host::ReadDocumentText(text, store, error);
    std::optional<std::string> first;
    if (read) {
        // What was read writes out and reads back as the same records.
        host::Store again;
        if (!host::ReadDocumentText(host::DocumentText(store), again, error) || !again.SameRecords(store))
            __builtin_trap();
        // The first fault is the first of all the faults found.
        const std::vector<std::string> all = host::frames::CheckFrameInvariants(store, true);
        first = host::frames::FirstFrameFault(store);
        if (all.empty() != !first || (first && *first != all.front())) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    if (size % 4 == 0) {
        std::string streamError;
        const bool opened = OpenThroughPipe(text, streamError);
        if (opened != (read && !first)) __builtin_trap();
        if (opened && !host::TheStore().SameRecords(store)) __builtin_trap();
        if (!opened && streamError != (read ? "pipe: unsound entry records: " + *first : "pipe: " + error))
            __builtin_trap();
    }
    return 0;
}
