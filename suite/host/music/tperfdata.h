// Per-note detail lists of one entry: the entry's playback data, accidental or notehead alterations
// read into note order (one element per note, each starting with the note's ID) and written back.
#pragma once
#include <cstring>
#include <vector>

#include "pdk_records_details.h"
#include "pdk_records_entries.h"
#include "pdk_records_frames.h"

template <typename Record, EXTAG Tag, uint32_t Version> class TEntryDetailList {
  public:
    std::vector<Record> data;

    // Appends one element per note (its note ID, all else zero), then reads the entry's records at
    // incis 0 .. 2 x notes - 1 until one does not load; a record replaces the first element of its
    // note ID, records of other IDs are dropped.
    void Load(EXENTRY e);
    // Saves element k at inci k for each note that has an element; the last save's result (false
    // when nothing was saved).
    bool Save(EXENTRY e);
};

using TPerfData = TEntryDetailList<EDTPerformanceData, TAG_PERFORMANCE_DATA, FX_VERSION>;

// A 16-bit word of a note's playback data at its offset in the record (+2 .. +8); the words beside
// it are left as they are.
inline void SetPerfWord(EDTPerformanceData& rec, int offset, int value) {
    const int16_t v = int16_t(value);
    std::memcpy(rec.hostData + (offset - 2), &v, sizeof v);
}
using TAcciMods2012Data = TEntryDetailList<EDTAccidentalMods2012, MAKETAG('E', '\x02', 'A', 'h'), FX_VERSION>;
using TNoteheadMods2012Data =
    TEntryDetailList<EDTNoteheadMods2012, MAKETAG('E', '\x02', 'c', 'n'), FX_VERSION>;
using TNoteheadMods2002Data =
    TEntryDetailList<EDTNoteheadMods2002, MAKETAG('E', '\x02', 'c', 'n'), 0x7000000>;

extern template class TEntryDetailList<EDTPerformanceData, TAG_PERFORMANCE_DATA, FX_VERSION>;
extern template class TEntryDetailList<EDTAccidentalMods2012, MAKETAG('E', '\x02', 'A', 'h'), FX_VERSION>;
extern template class TEntryDetailList<EDTNoteheadMods2012, MAKETAG('E', '\x02', 'c', 'n'), FX_VERSION>;
extern template class TEntryDetailList<EDTNoteheadMods2002, MAKETAG('E', '\x02', 'c', 'n'), 0x7000000>;
