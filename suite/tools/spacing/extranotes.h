// New Spacing's first step on a note that runs past its barline: it and the entries after it in
// the frame are squeezed into a tuplet that ends exactly at the barline; the change record tells
// the second step which tuplet to remove.
#pragma once
#include "pdk_records_frames.h"
#include "pdk_records_specs.h"
#include "tnspchanges.h"

// True when it added a tuplet (the frame's entries then end at the barline).
bool HandleExtraNotes(EXENTRY& entry, EXTGF2005a* frame, int index, const EDTMeasureSpec2014& spec,
                      int measureDuration, TNSPchanges& changes);
