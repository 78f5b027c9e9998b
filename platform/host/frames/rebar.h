// Rebarring a region (FX_RebarRegion): per slot and layer, the entries of the region's measures in
// order are cut again at their barlines, each measure taking its own meter for that staff. An
// entry crossing a barline splits, a note into tied parts, a rest into rests, each part one plain
// or dotted value; the first part keeps the entry's number and details. A voice-1 entry launching
// voice 2 travels whole with its voice-2 entries, tuplet members and grace notes are not split:
// what does not fit goes to the next measure. Overflow stays in the last measure, short measures
// stay short, no measure is created. Notes carried into a measure of another key keep their pitch, and
// the shapes attached to entries carried over a barline go with them (the frames' save sees to it).
// The four arguments select nothing; each call is logged.
#pragma once
#include <vector>

#include "pdk_types.h"

namespace host::frames {

struct RebarCall {
    EREGION region{};
    int mode = 0, arg2 = 0, arg3 = 0, arg4 = 0;
};

const std::vector<RebarCall>& RebarLog();
void ClearRebarLog();

} // namespace host::frames
