// A note's staff step (+0, its harmonic level) counts from the tonic of its own measure's key, and
// its alteration (+2) from the pitch that key's signature gives: E4 is step 2 in C major and -2 in
// G major. Music moved, copied or compared between measures whose keys differ goes through these,
// which re-express a note in the other key by the pitch it sounds (the same letter, octave and
// accidental), so that it keeps its pitch.
#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "pdk_records_frames.h"
#include "pdk_records_specs.h"

// The key a staff's notes are stored against in a measure: its concert key there.
int StoredKey(int staff, int measure);

// The note, stored against key `from`, as it is stored against key `to`; a key the host does not
// read as a standard one counts as C major, as the host counts it.
void NoteToKey(EXNOTE& note, int from, int to);
// Every note of the entry (a rest's placing notes too, so that it keeps its place).
void EntryToKey(EXENTRY& entry, int from, int to);
// An entry of staff `fromStaff`'s measure `fromMeasure` made ready for measure `toMeasure` of
// staff `toStaff`.
void EntryToMeasure(EXENTRY& entry, int fromStaff, int fromMeasure, int toStaff, int toMeasure);

// Whether two notes, each stored against its own key, are the same written pitch.
bool SameNote(const EXNOTE& a, int keyA, const EXNOTE& b, int keyB);

// The key each staff of the score stores its notes against in a measure, taken before the measure's
// key is changed.
struct TMeasureKeys {
    int measure = 0;
    std::vector<std::pair<int, int>> staves; // slot of the score's list, key
};
TMeasureKeys MeasureKeys(int measure);
// After the measure's key changed: the notes of every staff and layer there are stored against the
// new key at the pitch they sounded, but in the cells `written` names (music already written for
// the new key; an empty `written` names none). False when a changed frame could not be saved.
bool KeepPitches(const TMeasureKeys& before, const std::function<bool(int staff, int layer)>& written);
// Saves the measure's specification, the music of every staff and layer there then stored against the
// key it gives the measure at the pitch it sounded. False when the host refused the save.
bool SaveMeasureSpecKeepingPitches(int measure, EDTMeasureSpec2014& spec);
