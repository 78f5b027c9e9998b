// Routines of this layer that are not built yet: each says so and fails.
#include "noteservices.h"

#include "tmisckernel.h"
#include "toolroutines.h"

int HarmonicsDialog(OpaqueCocoaWindow* window) {
    CommandNotAvailable(L"MV Harmonics", L"MV Flageolette");
    return 0;
}

bool AddPitchNames(TMiscKernel& kernel) {
    ToolNotAvailable();
    return false;
}

bool Analyze(TMiscKernel& kernel) {
    ToolNotAvailable();
    return false;
}

bool CreateBellsUsedChart(TMiscKernel& kernel) {
    ToolNotAvailable();
    return false;
}

void ShowPitchesInfo(TMiscKernel& kernel) {
    ToolNotAvailable();
}

bool FillWithPatterns(TMiscKernel& kernel) {
    ToolNotAvailable();
    return false;
}

bool MainLoop3(TMiscKernel& kernel) {
    ToolNotAvailable();
    return false;
}

bool ModifySmartShapes(TMiscKernel& kernel) {
    ToolNotAvailable();
    return false;
}

bool ResetSlurs(TMiscKernel& kernel) {
    ToolNotAvailable();
    return false;
}

bool RotateMusic(TMiscKernel& kernel) {
    ToolNotAvailable();
    return false;
}

bool SmartSplitPoint(TMiscKernel& kernel) {
    ToolNotAvailable();
    return false;
}
