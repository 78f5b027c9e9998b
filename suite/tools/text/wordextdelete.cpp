// Removing word extensions from the lyric assignments of a region (Word Extensions, page Remove).
#include <algorithm>
#include <cstdint>

#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxutilprogress.h"
#include "syllableaccess.h"
#include "textservices.h"

// Walks the entry's details under one assign tag, inci counting up from 0 until a load fails. A
// removal sets the extension to 0 and saves the record in place, and the result is true once at
// least one save succeeded.
bool DeleteLyricWordExtensions(int entryNumber, unsigned int assignTag, bool all, int shorterThan) {
    bool removed = false;
    EDTLyric2011 lyric;
    for (int inci = 0; fx_loadentrydetail(assignTag, entryNumber, inci, &lyric, sizeof lyric); ++inci) {
        // The limit is strict: with shorterThan 24 an extension of 23 goes and one of 24 stays.
        // With all set the limit is ignored.
        if (lyric.extension == 0 || !(all || lyric.extension < shorterThan)) continue;
        lyric.extension = 0;
        // The save stands left of ||, so an earlier success can't short-circuit it away; the
        // callers chain their results in the same order.
        removed = fx_saveentrydetail(assignTag, entryNumber, inci, &lyric, sizeof lyric) || removed;
    }
    return removed;
}

bool DeleteEntryWordExtensions(EXENTRY* entry, bool all, int shorterThan) {
    if (!entry || !(entry->flags & EF_LYRIC)) return false;
    bool removed = false;
    for (unsigned int tag : kLyricAssignTags)
        removed = DeleteLyricWordExtensions(int(entry->entryNumber), tag, all, shorterThan) || removed;
    return removed;
}

bool DoDeleteWordExtensions(EREGION* region, bool all, int shorterThan, bool* cancelled) {
    // Cleared before the region check, so a false return with no region doesn't read as a cancel.
    if (cancelled) *cancelled = false;
    if (!region) return false;
    const uint16_t jobSize =
        uint16_t(FXUtilPRCalcJobSize(region, PR_PER_MEASURE | PR_PER_STAFF | PR_PER_LAYER));
    tProgressReport progress;
    FXUtilPRStart(&progress, jobSize);
    // The removals are one edit: a cancel rolls back what the walk removed before it.
    FXMassEditHandle edit = FX_StartMassEdit(region, std::max<int32_t>(jobSize, 1), FX_VERSION);
    const uint16_t list = region->start.staffList;
    const int layers = FX_GetMaxLayers(FX_VERSION);
    bool removed = false;
    uint32_t frames = 0; // the progress report takes the count done so far
    for (int slot = region->start.slot; slot <= region->end.slot; ++slot)
        for (int layer = 0; layer < layers; ++layer)
            for (int m = region->start.measure; m <= region->end.measure; ++m) {
                EXTGF2005a* frame =
                    FX_LoadTGF(list, int16_t(slot), int16_t(m), int16_t(layer), 1, FX_VERSION);
                if (!frame) continue;
                for (int i = 0; i < frame->count; ++i) {
                    EXENTRY& e = frame->entries[i];
                    // Both bounds are inclusive and apply only in the region's outer measures. The
                    // break relies on entries standing in ascending elldur, while the continue
                    // doesn't.
                    if (m == region->start.measure && e.elldur < region->start.eduPosition) continue;
                    if (m == region->end.measure && e.elldur > region->end.eduPosition) break;
                    removed = DeleteEntryWordExtensions(&e, all, shorterThan) || removed;
                }
                // Freed before the cancel check, so the early return below leaves no frame loaded.
                FX_FreeTGF(frame, FX_VERSION);
                ++frames;
                // The count is capped, not wrapped: 70000 frames report as 65535, not 4464.
                const bool going =
                    FXUtilPRUpdate(&progress, uint16_t(std::min<uint32_t>(frames, UINT16_MAX))) &&
                    (!edit || FX_MassEditProgress(edit, 1, slot, m, -1, FX_VERSION));
                if (!going) {
                    FXUtilPREnd(&progress, 1);
                    if (edit) FX_EndMassEdit(edit, 1, FX_VERSION);
                    if (cancelled) *cancelled = true;
                    return false;
                }
            }
    FXUtilPREnd(&progress, 0);
    if (edit) FX_EndMassEdit(edit, 0, FX_VERSION);
    return removed;
}
