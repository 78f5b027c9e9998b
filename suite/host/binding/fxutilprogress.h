// The host utility library's progress report: a host progress display opened only once a job is
// seen to take long enough, fed with the steps done, and closed at the end.
#pragma once
#include <cstdint>

#include "pdk_types.h"

struct tProgressReport {
    FXMassEditHandle handle = nullptr; // the display, null until opened
    uint32_t start = 0;                // ticks
    uint32_t nextCheck = 0;            // ticks
    uint16_t total = 0;
    uint16_t done = 0;
};

// Flags of FXUtilPRCalcJobSize: one step per measure (1), per staff (2), per layer (4).
constexpr short PR_PER_MEASURE = 1, PR_PER_STAFF = 2, PR_PER_LAYER = 4;
short FXUtilPRCalcJobSize(const EREGION* region, short flags);
void FXUtilPRStart(tProgressReport* pr, uint16_t total);
// False when the user cancelled (Command-period, or the host's display); else true.
bool FXUtilPRUpdate(tProgressReport* pr, uint16_t step);
void FXUtilPREnd(tProgressReport* pr, short cancelled);
// The system tick count, 60 per second.
uint32_t MyCurrentTime();
