// Routines of this layer that are not built yet: each says so and fails.
#include "textservices.h"

#include "tmisckernel.h"
#include "toolroutines.h"
