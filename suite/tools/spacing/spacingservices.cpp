// Routines of this layer that are not built yet: each says so and fails.
#include "spacingservices.h"

#include "tmisckernel.h"
#include "toolroutines.h"
