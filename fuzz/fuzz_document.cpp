// Document files: any input is read or refused with a message, never a crash; the entry records of
// what was read go through the checks a document's opening makes, which take any store content.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <optional>
#include <vector>

#include "doc/document.h"
#include "frames/frameinvariants.h"
#include "fuzzoptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::Store store;
    std::string error;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (host::ReadDocumentText(text, store, error)) {
        // What was read writes out and reads back as the same records.
        host::Store again;
        if (!host::ReadDocumentText(host::DocumentText(store), again, error) || !again.SameRecords(store))
            __builtin_trap();
        // The first fault is the first of all the faults found.
        const std::vector<std::string> all = host::frames::CheckFrameInvariants(store, true);
        const std::optional<std::string> first = host::frames::FirstFrameFault(store);
        if (all.empty() != !first || (first && *first != all.front())) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
