// Score or part.
#include "detectscoreorpart.h"

#include "hostyear.h"
#include "fxcalls.h"

// Keeps the part ID and its two flags in step, with inscore and inpart as opposites; before the
// first refresh they say score.
int CurrentPartID = 0;
bool inscore = true;
bool inpart = false;

namespace {
constexpr uint32_t kPartsFrom = 0x0C010000;
}

void DetectScoreOrPart() {
    // Tested first, so an older host is not asked for a part ID.
    if (HostVersionWord >= kPartsFrom) {
        CurrentPartID = FX_GetCurrentPartID(FX_VERSION);
        inscore = CurrentPartID == 0;
        inpart = !inscore;
    } else {
        inscore = true;
        inpart = false;
        CurrentPartID = 0;
    }
}
