// Measured two-note tremolos: a pair of equal entered notes shown at double value as short beamed
// values inside a tuplet that keeps their time; made, modified and removed again.
#pragma once
#include "trillnote.h" // SetCustomFlag, SetCustomFlagTag
#include "pdk_records_entries.h"
#include "pdk_records_frames.h"

class TMiscKernel;

// Whether a tuplet of an entry is one this tool writes.
bool IsTremoloTuplet(const EDTTuplet2005& tuplet);

// The tremolo of e1 and e2 (e3: the entry after e2 in the frame, or null) by the run's options;
// changes e1, e2 and e3's beam flag in the caller's frame and writes their detail records. True
// when anything changed; a refused pair is left untouched.
bool Tremolos(TMiscKernel& kernel, EXENTRY& e1, EXENTRY& e2, EXENTRY* e3, int staffList, int slot,
              int measure, int layer, int staff);
