// Routines of this layer that are not built yet: each says so and fails.
#include "textservices.h"

#include "tmisckernel.h"
#include "toolroutines.h"

bool DoDeleteWordExtensions(EREGION* region, bool all, int shorterThan) {
    ToolNotAvailable();
    return false;
}

int16_t WordExtExecute(EREGION* selection, EREGION* document, TData (*options)[kOptionValues], char mode) {
    ToolNotAvailable();
    return 0;
}

bool AlignDynamics(TMiscKernel& kernel, EREGION region, TData (&options)[kOptionValues], bool,
                   TStaffSystems* systems, TInstruments* staves, FXMassEditHandle progress, int measureCount,
                   EDTStaffSpec2014* staffSpec) {
    ToolNotAvailable();
    return false;
}

void ConvertScoreExpressions(TMiscKernel& kernel, int firstMeasure, int lastMeasure, EREGION region,
                             TInstruments* staves, TStaffSystems* systems) {
    ToolNotAvailable();
}

bool CreateHairpins(TMiscKernel& kernel) {
    ToolNotAvailable();
    return false;
}

int LyricsBaselines(TMiscKernel& kernel) {
    ToolNotAvailable();
    return 0;
}
