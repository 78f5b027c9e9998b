// An empty document: staves 1..n in the score's staff list, measures 1..m of 4/4 (a quarter beat of
// 1024 EDU, width 240 EVPU), the music characters of the default music font, and nothing else. Its measure
// and staff specifications are the ones a create without data gives (store/tagregistry.h): a new measure is
// 4/4 in C, kNewMeasureWidth wide; a new staff's specification is all zero (treble clef, no transposition, no
// names).
#pragma once
#include "store/store.h"

namespace host {

// What a new score's records hold unless told otherwise.
constexpr int kNewMeasureWidth = 240;   // EVPU
constexpr int kNewStaffDistance = -288; // EVPU from one staff's top line to the next, downward

constexpr int kMaxNewStaves = 9999;
constexpr int kMaxNewMeasures = 32767;
// Adds the records a new document of the host holds whatever its music: the music characters
// ('pfmc') of its default music font.
void AddDocumentDefaults(Store& store);
// Replaces what `store` holds; false (and `store` untouched) for counts outside 1..the maximum.
bool NewDocument(Store& store, int staves, int measures);

} // namespace host
