// The two walkers over the cached measures of one staff and layer.
#include "tnotecontext.h"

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

EXNOTE* TNoteContext::Walk(int step, EXTGF2005a* frame, int entry, int note, int measure, int& key1,
                           int& displayKey1, int& key2, int& displayKey2, bool anyPitch, EXNOTE*& first) {
    first = nullptr;
    if (entry < 0 || entry >= FrameEntryCount(frame) || note < 0 || note >= NoteCount(frame->entries[entry]))
        return nullptr;
    TMeasureContents& cache = step < 0 ? back : ahead;
    const int endMeasure = _DocRegion.end.measure;
    int level = frame->entries[entry].notes[note].harmLev;
    int alteration = frame->entries[entry].notes[note].harmAlt;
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
            (first ? key2 : key1) = next->key;
            (first ? displayKey2 : displayKey1) = next->displayKey;
            entries = next->Entries();
            count = next->Count();
            i = step < 0 ? count - 1 : 0;
        }
        EXENTRY& e = entries[i];
        const int notes = NoteCount(e);
        if (!(e.flags & EF_NOTE) || notes == 0) continue;
        EXNOTE& candidate = e.notes[std::min(note, notes - 1)];
        if (!anyPitch && candidate.harmLev == level && candidate.harmAlt == alteration) continue;
        if (!first) {
            first = &candidate;
            level = candidate.harmLev;
            alteration = candidate.harmAlt;
            dispose = m - step;
            continue;
        }
        cache.DisposeOfMeasure(dispose);
        return &candidate;
    }
}
