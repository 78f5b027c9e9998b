// Records of an entry's look: custom stems ('edSU' for an up stem, 'edsl' for a down one; value 0
// hides the stem) and notehead modifications.
#pragma once
#include "pdk_records_frames.h"
#include "trillnote.h" // SetCustomFlag, SetCustomFlagTag

// The note's notehead modification (made at size 100 when missing) with the head size when `percent`
// is above 0 and the character when `character` is 0 or more; the entry gets its detail flag.
void SetNoteheadMod(EXENTRY& entry, const EXNOTE& note, int percent, int character);
