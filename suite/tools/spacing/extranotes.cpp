// Squeezing overlong notes into tuplets for New Spacing.
#include "extranotes.h"

#include <algorithm>

#include "edumath.h"
#include "fxrecords.h"

bool HandleExtraNotes(EXENTRY& entry, EXTGF2005a* frame, int index, const EDTMeasureSpec2014&,
                      int measureDuration, TNSPchanges& changes) {
    if (!frame || index < 0 || index >= frame->count) return false;
    const int64_t position = entry.elldur;
    if (!(position < measureDuration && measureDuration < position + int64_t(entry.actdur))) return false;
    if (entry.actdur != entry.duration) return false;
    // The new definition goes after every existing one, however many there are.
    int count = 0;
    if (entry.flags & EF_TUPLET) {
        EDTTuplet2005 existing;
        while (count < 0x7FFF && fx_loadtuplet(int(entry.entryNumber), short(count), existing))
            ++count;
    }
    // The span runs to the latest end among the entries from this one on (the last entry of the frame
    // may be a short voice-2 or grace entry that ends earlier).
    int64_t end = 0;
    for (int i = index; i < frame->count; ++i)
        end = std::max(end, int64_t(frame->entries[i].elldur) + frame->entries[i].actdur);
    const int64_t span = end - position, room = measureDuration - position;
    if (span <= 0 || room <= 0 || span > INT32_MAX) return false;
    int spanCount = 0, spanUnit = 0, roomCount = 0, roomUnit = 0;
    CalcNumDen(int(span), spanCount, spanUnit);
    CalcNumDen(int(room), roomCount, roomUnit);
    if (spanCount < 1 || roomCount < 1 || spanCount > INT16_MAX || roomCount > INT16_MAX) return false;
    EDTTuplet2005 tuplet;
    tuplet.symbolicNum = int16_t(spanCount);
    tuplet.symbolicDur = int16_t(spanUnit);
    tuplet.refNum = int16_t(roomCount);
    tuplet.refDur = int16_t(roomUnit);
    fx_savetuplet(int(entry.entryNumber), short(count), tuplet);
    changes.entryNumber = int32_t(entry.entryNumber);
    changes.tupletIndex = count + 1;
    entry.flags |= EF_TUPLET;
    for (int i = index; i < frame->count; ++i) {
        EXENTRY& e = frame->entries[i];
        e.elldur = int32_t(position + (int64_t(e.elldur) - position) * room / span);
        e.actdur = int32_t(int64_t(e.actdur) * room / span);
    }
    return true;
}
