// Reducing one staff in one measure to a single voice line: per step of simultaneous notes one
// note is kept, chosen by the size of the chord; the others become rests or placeholders.
#pragma once
#include <vector>

#include "entryframes.h"
#include "tdata.h"
#include "tninfo.h"

// Which row (1-based, 0 = none) each step of the grid keeps, by its row count: the chord table of
// items 4 to 11 of the options, or on page 1 for chords over eight notes the voice-line options 1
// and 2. Then, while a step's kept row lies in another layer or voice than the next step's, the
// step keeps a higher row, by as many rows as the grid has more rows than the step.
std::vector<int> KeptRows(const TNInfo& grid, const TData (&options)[kOptionValues], int page);

// Keeps row `keep` (1-based; 0 = none) of the step and turns the step's other entries that start
// there into placeholder rests; a chord keeps only the kept note. With option 12 and `inherit` the
// kept pitch moves into an earlier row's entry of the same timing. Returns the kept note and sets
// keptEntry to its entry (row 1's entry and its first note without one).
EXNOTE* LeaveOnlyNote(EXTGF2005a** layers, TStepDesc step, int keep, TData (&options)[kOptionValues],
                      EXENTRY*& keptEntry, bool inherit);
