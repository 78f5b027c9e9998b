// Compare Entries: the read pass records the entries of one staff of a source region, the compare
// pass walks a target region and marks every entry that differs from the recorded one at the same
// measure index and position; measures with differences go into the result list as runs.
#pragma once
#include "entrystep.h"
#include "pdk_types.h"
#include "resultlist.h"
#include "tmisckernel.h"

// Option items of the tool.
constexpr int kCompareMark = 2;
constexpr int kCompareIgnoreEnharmonics = 3;
constexpr int kCompareIgnoreAcciVisibility = 4;
constexpr int kCompareIgnoreAcciFrozen = 5;
constexpr int kCompareIgnoreStems = 6;
constexpr int kCompareIgnoreAdjustments = 7;

// The state of one Compare Entries walk; the source records and the time signatures themselves
// stay in the kernel between passes.
struct TCompareEntries {
    bool read = false;    // the read pass (the driver's param 3)
    int regionStart = 0;  // the region's first measure
    int sourceIndex = 0;  // next source record to meet
    bool found = false;   // the current measure differs
    int fewerEntries = 0; // the measure found with fewer entries, 0 = none
    TResultRun run;

    // Before the walk: false (after telling the user) when the region is not on exactly one staff.
    // The read pass drops the previous source; both passes empty the result list.
    bool Prepare(TMiscKernel& k, const EREGION& region, bool readPass);
    // When the measure's specification has loaded (the kernel's measureSpec).
    void Measure(TMiscKernel& k, int measure, int measureIndex);
    // Each entry of the walk.
    void Entry(TMiscKernel& k, const TEntryStep& step);
    // After the measure's staves.
    void EndOfMeasure(TMiscKernel& k, int measure, int regionEnd);
    // After the walk.
    void EndOfRun(TMiscKernel& k);
};

// Beats × 65536 + beat duration of a measure specification, as one signed 32-bit value.
int32_t CompareTimeSig(const EDTMeasureSpec2014& spec);
