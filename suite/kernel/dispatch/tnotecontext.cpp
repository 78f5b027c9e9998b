// The two walkers over the cached measures of one staff and layer.
#include "tnotecontext.h"

#include "notetokey.h"

#include "commandglobals.h"

#include <algorithm>

namespace {
int NoteCount(const EXENTRY& e) {
    return std::clamp<int>(e.numNotes, 0, EXENTRY_MAX_NOTES);
}
} // namespace

TNoteContext::TNoteContext(int staff, int list, int slot, int layer)
    : back(staff, list, slot, layer), ahead(staff, list, slot, layer) {}

EXNOTE* TNoteContext::GetPrevTwoNotesDP(EXTGF2005a* frame, int entry, int note, int measure, int& key1,
                                        int& displayKey1, int& key2, int& displayKey2, bool anyPitch,
                                        EXNOTE*& first) {
    return Walk(-1, frame, entry, note, measure, key1, displayKey1, key2, displayKey2, anyPitch, first);
}

EXNOTE* TNoteContext::GetNextTwoNotesDP(EXTGF2005a* frame, int entry, int note, int measure, int& key1,
                                        int& displayKey1, int& key2, int& displayKey2, EXNOTE*& first) {
    return Walk(1, frame, entry, note, measure, key1, displayKey1, key2, displayKey2, false, first);
}

int TNoteContext::CallersKey(int measure) {
    if (measure != callersMeasure) {
        callersMeasure = measure;
        callersKey = StoredKey(back.staff, measure);
    }
    return callersKey;
}

EXNOTE* TNoteContext::Walk(int step, EXTGF2005a* frame, int entry, int note, int measure, int& key1,
                           int& displayKey1, int& key2, int& displayKey2, bool anyPitch, EXNOTE*& first) {
    first = nullptr;
    if (entry < 0 || entry >= FrameEntryCount(frame) || note < 0 || note >= NoteCount(frame->entries[entry]))
        return nullptr;
    TMeasureContents& cache = step < 0 ? back : ahead;
    const int endMeasure = _DocRegion.end.measure;
    // The note the next one is compared with and the key its measure stores notes against, and the
    // walk's measure's key (the pair handed back starts as the caller's preset): across a key change
    // a note is compared by its pitch, not by its stored level.
    EXNOTE last = frame->entries[entry].notes[note];
    int lastKey = CallersKey(measure), here = lastKey;
    int key = key1, displayKey = displayKey1;
    EXENTRY* entries = frame->entries;
    int count = FrameEntryCount(frame);
    int m = measure;
    int dispose = 0;
    for (int i = entry;;) {
        i += step;
        // Past either end of the measure: the next measure in the walk's direction, skipping any
        // whose frame is empty or missing.
        while (i < 0 || i >= count) {
            m += step;
            if (m < 1 || (step > 0 && m > endMeasure)) return nullptr;
            TMeasure* next = cache.NeedMeasure(m);
            here = key = next->key;
            displayKey = next->displayKey;
            if (!first) {
                key1 = key;
                displayKey1 = displayKey;
            }
            entries = next->Entries();
            count = next->Count();
            i = step < 0 ? count - 1 : 0;
        }
        EXENTRY& e = entries[i];
        const int notes = NoteCount(e);
        if (!(e.flags & EF_NOTE) || notes == 0) continue;
        EXNOTE& candidate = e.notes[std::min(note, notes - 1)];
        if (!anyPitch && SameNote(candidate, here, last, lastKey)) continue;
        if (!first) {
            first = &candidate;
            last = candidate;
            lastKey = here;
            dispose = m - step;
            continue;
        }
        // The keys of the measure the second note is found in, the first's when it lies there too.
        key2 = key;
        displayKey2 = displayKey;
        cache.DisposeOfMeasure(dispose);
        return &candidate;
    }
}
