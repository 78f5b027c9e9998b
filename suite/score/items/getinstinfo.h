// Range statistics of a region: the widest chord, the lowest and highest notes, the core range
// around the average note, and the note sum and count they come from.
#pragma once
#include "pdk_types.h"

struct TRangeInfoRec {
    int largestChord = 0; // most notes sounding together in one staff and measure, over its layers
    int lowest = 0;       // lowest MIDI note
    int highest = 0;      // highest MIDI note
    int coreLow = 0;      // low end of the core range
    int coreHigh = 0;     // high end of the core range
    int sum = 0;          // sum of the MIDI notes
    int count = 0;        // number of notes
    int average = 0;      // average MIDI note
    int lastTop = 0;      // top note of the last entry looked at
};

// Fills `info` from every note entry of the region's measures and slots (all layers). A region
// without notes reports 60 for the average, the core range, the lowest and the highest note.
void GetInstInfo(EREGION& region, TRangeInfoRec& info);
