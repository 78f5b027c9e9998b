// The region driver's walk helpers: the EDU window of a staff in a measure of the region, and the
// shown layers. Its entry step is in entrystep.h.
#pragma once
#include "entrystep.h"
#include "pdk_types.h"

// The EDU window [start, end] of the staff in the measure of the region: the whole measure
// (0, 0x7FFFFFFF) except that the region's start and end EDU bound it in the region's start and end
// measures, scaled by the staff's measure duration over the score's. The score's duration is
// measureDuration when nonzero, else the host's.
void HandlePartialMeasureSelection(int measure, int staff, EREGION region, int& start, int& end,
                                   int measureDuration);

// The front document window shows the layer (0-3).
bool MV_GetShowLayer(int layer);
