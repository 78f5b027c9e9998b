// Routines of this layer that are not built yet: each says so and fails.
#include "textservices.h"

#include "tmisckernel.h"
#include "toolroutines.h"

void ConvertUmlauts(AnsiString from, AnsiString to, AnsiString excludedFonts) {
    ToolNotAvailable();
}

bool Enclosures(TMiscKernel& kernel) {
    ToolNotAvailable();
    return false;
}
