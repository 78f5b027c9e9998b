// The Create Slurs tool's work inside the region driver MainLoop2: one note-attached slur over each
// run of consecutive notes of a layer within a measure.
#pragma once
#include "loop2step.h"
#include "pdk_records_smartshapes.h"

class TMiscKernel;

// The slur over entries `first` and `last` of the step's frame, filled as the tool writes it before
// its contour is reset (options 6 to 8 give the ends' placement).
EDTOldSmartShape SlurRecord(const TMiscKernel& k, const TLoop2Step& step, const EXENTRY& first,
                            const EXENTRY& last, int inset, int height);

// On the entry in hand: a slur over the run it starts; the step's index moves to the run's last
// entry. True when the frame changed. A slur the host does not create leaves the run untouched
// and marks the step failed.
bool CreateSlursEntry(TMiscKernel& k, TLoop2Step& step);
