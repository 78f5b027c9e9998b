// Routines of this layer that are not built yet: each says so and fails.
#include "partservices.h"

#include "tmisckernel.h"
#include "toolroutines.h"

int PrepareProcessPartSettings(TData (&options)[kOptionValues], int page) {
    ToolNotAvailable();
    return 0;
}

int DistributeNotes(TMiscKernel& kernel) {
    ToolNotAvailable();
    return 0;
}

bool DistributeParts(TMiscKernel& kernel) {
    ToolNotAvailable();
    return false;
}

bool ImportMidi(TMiscKernel& kernel) {
    ToolNotAvailable();
    return false;
}

int MidiTools(TMiscKernel& kernel) {
    ToolNotAvailable();
    return 0;
}

bool Playback(TMiscKernel& kernel, int param) {
    ToolNotAvailable();
    return false;
}
