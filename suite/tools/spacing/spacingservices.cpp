// Routines of this layer that are not built yet: each says so and fails.
#include "spacingservices.h"

#include "tmisckernel.h"
#include "toolroutines.h"

void CopyStaves(TData const* options) {
    ToolNotAvailable();
}

int StaffListManager(OpaqueCocoaWindow* window) {
    CommandNotAvailable(L"MV Staff List Manager", L"MV Manager für optimierte Akkoladen");
    return 0;
}

void SpaceStaves(TMiscKernel& kernel, TData const* options) {
    ToolNotAvailable();
}

bool FitMeasures(TMiscKernel& kernel) {
    ToolNotAvailable();
    return false;
}

int Incipits(TMiscKernel& kernel) {
    ToolNotAvailable();
    return 0;
}

bool JoinSystems(TMiscKernel& kernel) {
    ToolNotAvailable();
    return false;
}

bool MakeRegions(TMiscKernel& kernel) {
    ToolNotAvailable();
    return false;
}

bool MeasureLayout(TMiscKernel& kernel, int n, int systems) {
    ToolNotAvailable();
    return false;
}

bool MeasureWidths(TMiscKernel& kernel, EREGION* region, TData (&options)[kOptionValues]) {
    ToolNotAvailable();
    return false;
}

bool ShiftSystems(TMiscKernel& kernel) {
    ToolNotAvailable();
    return false;
}

bool SplitSystem(TMiscKernel& kernel, int n, TStaffSystems& systems, bool) {
    ToolNotAvailable();
    return false;
}

bool Transfer(TMiscKernel& kernel, int param) {
    ToolNotAvailable();
    return false;
}
