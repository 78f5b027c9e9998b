// Routines of this layer that are not built yet: each says so and fails.
#include "noteservices.h"

#include "tmisckernel.h"
#include "toolroutines.h"

bool FillWithPatterns(TMiscKernel& kernel) {
    ToolNotAvailable();
    return false;
}
