// The result list of the search tools: each run of found measures becomes one line, "meas " + the
// measure, or "meas " + first + "-" + last.
#pragma once
#include "tmisckernel.h"

// The open run of a walk: its first measure, 0 when none is open.
struct TResultRun {
    int first = 0;

    // At the end of each measure of the region. `fewerEntries` is the measure Compare Entries
    // found with fewer entries (0 when none); it ends a run that the measure breaks.
    void EndOfMeasure(TMiscKernel& kernel, int measure, bool found, int regionEnd, int fewerEntries = 0);
};
