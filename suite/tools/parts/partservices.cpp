// Routines of this layer that are not built yet: each says so and fails.
#include "partservices.h"

#include "tmisckernel.h"
#include "toolroutines.h"

bool DistributeParts(TMiscKernel& kernel) {
    ToolNotAvailable();
    return false;
}
