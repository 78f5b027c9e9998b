// The frame-hold record of a staff and measure with its own array of per-layer frame numbers:
// the array is allocated zero-filled with the record and freed with it; a load fills it.
#pragma once
#include "pdk_records_clefs.h"

#include <vector>

struct TFrameHold {
    EDTGfhold2004 rec;
    std::vector<uint16_t> frameNumbers; // FX_GetMaxLayers() entries, zero until a load fills them

    TFrameHold();
    TFrameHold(const TFrameHold& other);
    TFrameHold& operator=(const TFrameHold& other);

    // The record of (staff, measure); false (the record unchanged) when it does not exist.
    bool Load(int staff, int measure);
    // Writes clef, flags and +4; the frame numbers are the host's and are not written.
    bool Save(int staff, int measure) const;
    bool HasClefList() const { return (rec.flags & GF_CLEFLIST) != 0; }
};

// Deletes the pickup frame records ('otFR' with +10 = 2048) of the layers of the region's staves in
// one measure; hosts of 2004 and later only.
void RemoveFramePickupRec(int measure, EREGION region);
