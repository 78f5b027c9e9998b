// Routines of this layer that are not built yet: each says so and fails.
#include "partservices.h"

#include "tmisckernel.h"
#include "toolroutines.h"

bool AddCueNotes(TMiscKernel& kernel) {
    ToolNotAvailable();
    return false;
}

bool CombineStuff(TMiscKernel& kernel) {
    ToolNotAvailable();
    return false;
}

bool DistributeParts(TMiscKernel& kernel) {
    ToolNotAvailable();
    return false;
}

bool Export(TMiscKernel& kernel) {
    ToolNotAvailable();
    return false;
}

bool ImportAuricle(TMiscKernel& kernel) {
    ToolNotAvailable();
    return false;
}
