// Find and Reset inside the first region driver: Find lists the measures of the region in which
// chosen items occur; Reset repairs measure flags and the lyrics flag of entries.
#pragma once
#include "entrystep.h"
#include "pdk_types.h"

class TMiscKernel;

// Find's options.
constexpr int kFindAllEntries = 2, kFindEnharmonics = 3, kFindExpression = 4, kFindMusicFont = 5,
              kFindSyllable = 6;

// Find, the measure step: a score expression of the measure inside the region whose definition
// holds option 4's text and that concerns a selected staff.
bool FindExpressionInMeasure(const TMiscKernel& k, int measure, const EREGION& region);
// Find, the entry step: the entry marks its measure found (every entry with option 2; neighbouring
// notes that sound alike on different steps with option 3).
bool FindInEntry(const TMiscKernel& k, const TEntryStep& step);

// Reset, the entry step (option 5): an entry with a lyric assignment gets the lyrics flag. True
// when the entry changed.
bool RepairLyricsFlag(const TMiscKernel& k, EXENTRY& entry);
