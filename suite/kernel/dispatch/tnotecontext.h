// The notes before and after a note of one staff and layer, across measure bounds: two measure
// caches, one for looking back and one for looking ahead.
#pragma once
#include "pdk_records_frames.h"
#include "tmeasurecontents.h"

class TNoteContext {
  public:
    TNoteContext(int staff, int list, int slot, int layer);

    // From note `note` of entry `entry` of `frame` (measure `measure`, the caller's): the second
    // earlier note spelled otherwise than the one after it (any earlier note with `anyPitch`), or
    // null; the first earlier note goes to `first`. Each note found gets the key pair of the measure
    // it lies in: the caller presets both pairs to its own measure's, which a note found there keeps.
    // Spellings in measures of different keys are compared by the pitch they stand for.
    EXNOTE* GetPrevTwoNotesDP(EXTGF2005a* frame, int entry, int note, int measure, int& key1,
                              int& displayKey1, int& key2, int& displayKey2, bool anyPitch, EXNOTE*& first);
    // The same walk forward up to the document's end measure; notes spelled like the one before
    // them are always passed over.
    EXNOTE* GetNextTwoNotesDP(EXTGF2005a* frame, int entry, int note, int measure, int& key1,
                              int& displayKey1, int& key2, int& displayKey2, EXNOTE*& first);

    TMeasureContents back;
    TMeasureContents ahead;

  private:
    // The key the caller's measure stores its notes against, read once for every walk from there.
    int CallersKey(int measure);
    EXNOTE* Walk(int step, EXTGF2005a* frame, int entry, int note, int measure, int& key1, int& displayKey1,
                 int& key2, int& displayKey2, bool anyPitch, EXNOTE*& first);
    int callersMeasure = 0, callersKey = 0;
};
