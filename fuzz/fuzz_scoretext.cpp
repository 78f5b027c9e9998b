// Fuzzing the score text: any input is parsed or refused with a place; a refused text builds
// nothing, and a parsed one builds a document whose dump parses again to the same dump, and whose
// whole dump (record lines too) builds the same records again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "frames/entryframes.h"
#include "frames/frameinvariants.h"
#include "scoretext/scoretext.h"
#include "store/store.h"
#include "fuzzoptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    host::Store& store = host::TheStore();
    store.Clear();
    host::frames::ForgetFrames();
    host::scoretext::ParseError error;
    auto score = host::scoretext::Parse(text, &error);
    if (!score) {
        if (error.line < 1 || error.column < 1 || error.message.empty()) std::abort();
        return 0;
    }
    // Keeps runs short: more measures and staves repeat what a few of them show.
    if (score->measures.size() > 16 || score->staves.size() > 8) return 0;
    host::scoretext::Build(*score);
    if (!host::frames::CheckFrameInvariants().empty()) {
        // Record lines write records as they stand, sound or not (a document built from them is
        // refused then); words build sound frames.
        if (score->records.empty()) std::abort();
        store.Clear();
        return 0;
    }
    if (score->records.empty()) {
        std::string dump = host::scoretext::Dump();
        store.Clear();
        if (!host::scoretext::BuildFromText(dump, &error)) std::abort();
        if (host::scoretext::Dump() != dump) std::abort();
    }
    // The whole dump builds the same records again, as `muvora new --from` builds them.
    const host::Store built = store;
    const std::string whole = host::scoretext::DumpWhole();
    store.Clear();
    host::frames::ForgetFrames();
    if (!host::scoretext::BuildLaidOutFromText(whole, &error) || !store.SameRecords(built)) std::abort();
    store.Clear();
    return 0;
}
