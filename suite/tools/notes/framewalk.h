// The region walk of the note tools that load frames themselves: measure by measure (one progress
// step each), staff by staff, over the shown layers.
#pragma once
#include <functional>

#include "pdk_records_frames.h"
#include "pdk_types.h"

struct TFrameStep {
    int measure = 0, slot = 0, staff = 0, layer = 0;
    int start = 0, end = 0; // the selection's EDU window in this measure
    EXTGF2005a* frame = nullptr;
};

// `work` returns whether the frame is to be saved; every frame is freed. False when the user
// cancelled in the progress display.
bool WalkRegionFrames(const EREGION& region, FXMassEditHandle edit,
                      const std::function<bool(TFrameStep&)>& work);
