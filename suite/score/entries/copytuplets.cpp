// Tuplet copying between layers.
#include "copytuplets.h"

#include <algorithm>

#include "entryframes.h"
#include "fxgeneric.h"
#include "pdk_records_entries.h"

namespace {

constexpr unsigned int kTupletTag = MAKETAG('E', '\x03', 'T', 'P');

bool IsLayer(int layer) {
    return layer >= 0 && layer < FRAME_LAYERS;
}

// Both frame sets are freed however the copy ends.
struct Frames {
    EXTGF2005a* f[FRAME_LAYERS] = {};
    Frames(int staffList, int measure, int slot) { LoadFourPTGFs(staffList, measure, slot, f); }
    ~Frames() { FreeFourPTGFs(f); }
    // A copy would hold the same frame pointers and free them a second time.
    Frames(const Frames&) = delete;
    Frames& operator=(const Frames&) = delete;
};

} // namespace

// Reads both frames but changes neither: the tuplets are written as details under the target
// entries' numbers.
void CopyTuplets(int measure, int staffList, int fromSlot, int fromLayer, int toSlot, int toLayer) {
    // Checked first because the layers index the four-element frame arrays.
    if (!IsLayer(fromLayer) || !IsLayer(toLayer)) return;
    Frames source(staffList, measure, fromSlot);
    Frames target(staffList, measure, toSlot);
    const EXTGF2005a* from = source.f[fromLayer];
    const EXTGF2005a* to = target.f[toLayer];
    if (!from || !to || from->count <= 0 || !from->entries || !to->entries) return;
    // Entries are paired by index, not by their time in the measure; with 5 source and 3 target
    // entries, just the first 3 are looked at.
    const int common = std::min(int(from->count), int(to->count));
    for (int i = 0; i < common; ++i) {
        if (!(from->entries[i].flags & EF_TUPLET)) continue;
        const int src = int(from->entries[i].entryNumber);
        const int dst = int(to->entries[i].entryNumber);
        EDTTuplet2005 tuplet;
        // An entry can start several tuplets, numbered from 0; each keeps its inci, and the first
        // failed load ends the loop.
        for (int inci = 0; fx_loadentrydetail(kTupletTag, src, inci, &tuplet, sizeof tuplet); ++inci)
            fx_saveentrydetail(kTupletTag, dst, inci, &tuplet, sizeof tuplet);
    }
}
