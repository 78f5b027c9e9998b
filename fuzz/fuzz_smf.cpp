// Fuzzes the MIDI marker import: any file bytes run both passes of the conversion over a small
// document in bounded time, and the document's records stay sound. The document is put back from
// its snapshot after each input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frames/framecell.h"
#include "frames/frameinvariants.h"
#include "fuzzdocument.h"
#include "tmidiread.h"
#include "tmisckernel.h"
// Every marker of a file runs the same conversion code again (a definition and a frame written
// each), so with hit counts each input holding a few more markers than the last is kept: the
// corpus fills with ever longer lists of markers that reach no new code, and a 15-minute run
// averaged a tenth of the inputs a second for the same import code reached. Only the code an input
// reaches counts here; -use_counters=1 counts hits again.
#define MUVORA_FUZZ_OPTION "-use_counters=0"
#include "fuzzoptions.h"

namespace {

// With a definition in the catalogue, as in any real document: an empty one is read again at every text.
constexpr const char* kDocument =
    "staff 1\nstaff 2\nmeasure 1-3\nmeasure 4 time 6/8\nexpression 1 \"^font(Times)^size(12)dolce\"\nmusic 1 "
    "1\n"
    "C4:1 | D4:2 E4:2 | r:1 | C4:4. D4:4.\nmusic 2 1\nC3:1 | C3:1 | C3:1 | C3:2.\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size < 1 || size > (1 << 16)) return 0;
    static const fuzzdoc::Snapshot document(kDocument);
    // One kernel for the run: the conversion reads its options and uses its measure specification
    // only as room for the record it loads, so no input leaves anything in it for the next.
    static TMiscKernel kernel;
    const int mode = bytes[0];
    kernel.data[14].val = mode & 1; // import the meters
    kernel.data[17].val = mode & 2 ? 120 : 0;
    kernel.data[18].val = mode & 4 ? 220 : 0;
    kernel.data[19].val = (mode >> 3) & 1;
    kernel.data[21].val = 12;
    for (int pass = 1; pass <= 2; ++pass) {
        TMidiRead reader(reinterpret_cast<const char*>(bytes + 1), int(size - 1));
        reader.firstMeasure = 1 + ((mode >> 4) & 3);
        reader.lastMeasure = 4;
        if (!reader.DoConversion(kernel.data, 1 + ((mode >> 6) & 1), kernel, pass)) break;
    }
    // Cells and entries as built hold the invariants; only changed ones are checked again.
    const bool framesChanged =
        document.Changed(host::frames::TAG_FRAME_CELL) || document.Changed(host::frames::TAG_ENTRY_RECORD);
    if (framesChanged && !host::frames::CheckFrameInvariants().empty()) std::abort();
    document.Restore();
    return 0;
}
