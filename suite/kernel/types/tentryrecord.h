// One entry of the source region of Compare Entries, kept in the kernel from the read pass to the
// compare pass.
#pragma once
#include <cstdint>

#include "pdk_records_frames.h"

struct TEntryRecord {
    int32_t measureIndex = 0;       // distance from the region's start measure
    int32_t layer = 0;              // 0-3
    int8_t articulationCount = 0;   // 0-4
    uint16_t articulations[4] = {}; // first field of each of the entry's first articulation assignments
    uint8_t expressionCount = 0;    // nothing fills it
    EXENTRY entry;                  // copy of the entry

    TEntryRecord(int measureIndex_, int layer_) : measureIndex(measureIndex_), layer(layer_) {}
};
