// The Shift tool's run data, kept on the kernel for the run.
#pragma once
#include <cstdint>

// The run data the driver prepares for the tool: the document's accidental spacing ('ot59') and
// placement logic and the five accidental widths.
struct TShiftRun {
    bool accidentalLogic2004 = false;
    int16_t spacing[6] = {0, 0, 0, 8, 8, 0}; // field 4: accidental to note, field 5: between accidentals
    int widths[5] = {};                      // natural, flat, sharp, double flat, double sharp
};
