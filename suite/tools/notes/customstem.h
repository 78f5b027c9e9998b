// Records of an entry's look: custom stems ('edSU' for an up stem, 'edsl' for a down one; value 0
// hides the stem) and notehead modifications.
#pragma once
#include "pdk_records_frames.h"

// One record at inci 0: written when forced or when it holds no stem value yet; the entry gets its
// detail flag (saved with the caller's frame).
void SetCustomFlagTag(unsigned int tag, EXENTRY& entry, int value, bool force);
// The record of the entry's stem kind, or with `both` both records.
void SetCustomFlag(EXENTRY& entry, int value, bool both, bool force);

// The note's notehead modification (made at size 100 when missing) with the head size when `percent`
// is above 0 and the character when `character` is 0 or more; the entry gets its detail flag.
void SetNoteheadMod(EXENTRY& entry, const EXNOTE& note, int percent, int character);
