// Progress reports with a delayed host display.
#include "fxutilprogress.h"

#include "fxcalls.h"
#include "hvx_keys.h"

#include <algorithm>

namespace {

// Projects a job's whole duration from its pace so far, and opens a host display when the
// projection reaches WORTH_SHOWING. FXUtilPRStart must fill the report first; FXUtilPRUpdate then
// takes the running step count, not an increment, and hands the host the difference from done.
// FXUtilPREnd closes whatever display was opened.
constexpr uint32_t FIRST_CHECK = 20; // ticks
constexpr uint32_t RECHECK = 2;
constexpr uint32_t WORTH_SHOWING = 40; // jobs estimated shorter get no display

} // namespace

uint32_t MyCurrentTime() {
    const double now = MacClock_Now(FX_VERSION);
    return now > 0 ? uint32_t(now * 60.0) : 0;
}

short FXUtilPRCalcJobSize(const EREGION* region, short flags) {
    const int layers = flags & PR_PER_LAYER ? FX_GetMaxLayers(FX_VERSION) : 1;
    if (!region) return short(layers);
    const EREGION r = *region;
    // Both ends of the region count: measures 3 to 5 with 2 layers give 6 steps.
    int n = flags & PR_PER_MEASURE ? layers * (r.end.measure - r.start.measure + 1) : layers;
    if (flags & PR_PER_STAFF) n *= r.end.slot - r.start.slot + 1;
    return short(n);
}

void FXUtilPRStart(tProgressReport* pr, uint16_t total) {
    if (!pr) return;
    pr->handle = nullptr;
    pr->start = MyCurrentTime();
    pr->nextCheck = pr->start + FIRST_CHECK;
    pr->total = total;
    pr->done = 0;
}

bool FXUtilPRUpdate(tProgressReport* pr, uint16_t step) {
    // Asked before the null and time tests, so a cancel is noticed even between checks or without
    // a report.
    if (EventUtilCancelInQueue()) return false;
    if (!pr) return true;
    const uint32_t now = MyCurrentTime();
    if (now < pr->nextCheck || step <= pr->done) return true;
    pr->nextCheck = now + RECHECK;
    step = std::min(step, pr->total);
    if (!pr->handle) {
        // After 20 ticks, step 10 of 100 projects 200 ticks and opens the display; step 60
        // projects 33, so the next look waits until tick 33.
        const uint64_t estimate = step ? uint64_t(now - pr->start) * pr->total / step : WORTH_SHOWING;
        if (estimate < WORTH_SHOWING) {
            pr->nextCheck = std::max<uint32_t>(pr->nextCheck, pr->start + uint32_t(estimate));
            return true;
        }
        pr->handle = FX_StartMassEdit(nullptr, pr->total, FX_VERSION);
        if (!pr->handle) return true;
    }
    if (step <= pr->done) return true;
    // The display's own cancel button stops the job as Command-period does.
    const bool going = FX_MassEditProgress(pr->handle, step - pr->done, 0, 0, -1, FX_VERSION) != 0;
    pr->done = step;
    return going;
}

void FXUtilPREnd(tProgressReport* pr, short cancelled) {
    if (!pr || !pr->handle) return;
    // Feeds the steps not yet reported, so a job that was not cancelled ends at its full total.
    if (!cancelled && pr->total > pr->done)
        FX_MassEditProgress(pr->handle, pr->total - pr->done, 0, 0, -1, FX_VERSION);
    FX_EndMassEdit(pr->handle, cancelled, FX_VERSION);
    pr->handle = nullptr;
}
