// Entry deletion that leaves the entries' records alone.
#include "deleteentries.h"

#include <algorithm>

#include "layeroptimization.h"

bool fx_deleteentries(EXTGF2005a& frame, int first, int count) {
    // Only entries the frame holds are touched; the delete itself judges the range.
    const int from = std::max(first, 0);
    const int to = std::min(first + std::max(count, 0), int(frame.count));
    for (int i = from; i < to && frame.entries; ++i) {
        frame.entries[i].entryNumber = 0;
        frame.entries[i].flags = 0;
        frame.entries[i].flags2 = 0;
    }
    return FX_DeleteEXENTRY_PreservingEnharmonics(&frame, short(first), short(count));
}
