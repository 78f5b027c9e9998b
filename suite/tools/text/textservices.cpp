// Routines of this layer that are not built yet: each says so and fails.
#include "textservices.h"

#include "tmisckernel.h"
#include "toolroutines.h"

void ConvertUmlauts(AnsiString from, AnsiString to, AnsiString excludedFonts) {
    ToolNotAvailable();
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

bool Enclosures(TMiscKernel& kernel) {
    ToolNotAvailable();
    return false;
}
