// Measures made at the document's end, a region's music copied elsewhere, repeat signs.
#include "rhythmwrite.h"

#include <algorithm>
#include <cstring>

#include "cleantgf.h"
#include "commandglobals.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "notetokey.h"
#include "pdk_records_layout.h"

namespace {

// Makes measures up to `last` exist, each one missing with the specification of model(m), else of
// the measure before it.
template <typename Model> bool Ensure(int last, Model model) {
    // Measure numbers are narrowed to 16 bits below, so a larger one would wrap.
    if (last > 32767) return false;
    EDTMeasureSpec2014 spec;
    for (int m = std::max<int>(DocRegion->end.measure, 0) + 1; m <= last; ++m) {
        EDTMeasureSpec2014 existing;
        // A measure that already has a specification is kept as it is; only the document region
        // grows to include it.
        if (fx_loadmeasurespec(short(m), existing)) {
            _DocRegion.end.measure = int16_t(m);
            continue;
        }
        // The fallback is there from the second new measure on, because the measure before was
        // found or made in the pass before.
        if (!fx_loadmeasurespec(short(model(m)), spec) && !fx_loadmeasurespec(short(m - 1), spec))
            return false;
        // The new measure has none of the model's shapes, expressions or repeats yet.
        spec.flags &= uint16_t(~MS_HAS_SMART_SHAPES);
        spec.flags2 &= uint16_t(~(kRepeatStart | kRepeatEnd | MS2_HAS_EXPRESSIONS));
        int cmper = m, inci = 0;
        if (!fx_createother(kMeasureSpecTag, cmper, inci, &spec, sizeof spec)) return false;
        // The region grows one measure at a time, so after a refusal it still covers exactly what
        // was found or made.
        _DocRegion.end.measure = int16_t(m);
    }
    return true;
}

} // namespace

bool EnsureMeasures(int last, int model) {
    return Ensure(last, [model](int) { return model; });
}

// If the document ends at measure 8, a `last` of 12 with `back` 4 takes measures 5 to 8 as models
// for 9 to 12. With `back` 2, measure 11 follows measure 9, made moments earlier in the same loop.
bool EnsureCopyMeasures(int last, int back) {
    return Ensure(last, [back](int m) { return m - back; });
}

// Each cell is saved before the next is loaded, so the target must not overlap source measures
// still to be read. Copying measures 1 and 2 to measure 2 would put the music of measure 1 into
// measure 3 as well.
void CopyEntries(const EREGION& source, int slot, int measure) {
    const uint16_t list = source.start.staffList;
    for (int s = source.start.slot; s <= source.end.slot; ++s)
        for (int m = source.start.measure; m <= source.end.measure; ++m)
            for (int layer = 0; layer < 4; ++layer) {
                EXTGF2005a* from = FX_LoadTGF(list, int16_t(s), int16_t(m), int16_t(layer), 1, FX_VERSION);
                if (!from) continue;
                // An empty source layer is passed over, so the matching target layer keeps
                // whatever it holds.
                if (from->count == 0) {
                    FX_FreeTGF(from, FX_VERSION);
                    continue;
                }
                const int toSlot = slot + s - source.start.slot,
                          toMeasure = measure + m - source.start.measure;
                EXTGF2005a* to =
                    FX_LoadTGF(list, int16_t(toSlot), int16_t(toMeasure), int16_t(layer), 1, FX_VERSION);
                if (to) {
                    // The keys the two cells store their notes against, read once for all the entries.
                    const int fromKey = StoredKey(FX_SlotToInst(int16_t(s), list, FX_VERSION), m),
                              toKey = StoredKey(FX_SlotToInst(int16_t(toSlot), list, FX_VERSION), toMeasure);
                    // The old entries go only from the loaded frame. If the insert fails, nothing
                    // is saved and the stored cell stays unchanged.
                    if (to->count > 0) FX_DeleteEXENTRY(to, 0, to->count, FX_VERSION);
                    if (FX_InsertEXENTRY(to, 0, from->count, FX_VERSION)) {
                        for (int i = 0; i < from->count; ++i) {
                            EXENTRY e = from->entries[i];
                            // Number 0 marks the entry as new. Its detail flags go too, since the
                            // details are stored under the source entry's number.
                            e.entryNumber = 0;
                            e.flags &= ~EF_ALLDETAILS;
                            e.flags2 &= uint16_t(~EF2_SMARTMARKS);
                            EntryToKey(e, fromKey, toKey);
                            to->entries[i] = e;
                        }
                        FX_SaveTGF(to, FX_VERSION);
                    }
                    FX_FreeTGF(to, FX_VERSION);
                }
                FX_FreeTGF(from, FX_VERSION);
            }
}

// The record is filed under the measure that ends the repeat, and the measure to return to is
// copied as two bytes at offset 4 of the reserved block.
bool CreateBackwardRepeat(int end, int first) {
    EDTBackwardRepeat repeat;
    const uint16_t two = 2, back = uint16_t(first);
    std::memcpy(repeat.reserved + 2, &two, sizeof two);
    std::memcpy(repeat.reserved + 4, &back, sizeof back);
    int cmper = end, inci = -1;
    return fx_createother(TAG_BACKWARD_REPEAT, cmper, inci, &repeat, sizeof repeat);
}
