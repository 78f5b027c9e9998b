// Routines of this layer that are not built yet: each says so and fails.
#include "textservices.h"

#include "tmisckernel.h"
#include "toolroutines.h"

void ConvertUmlauts(AnsiString from, AnsiString to, AnsiString excludedFonts) {
    ToolNotAvailable();
}

bool DoDeleteWordExtensions(EREGION* region, bool all, int shorterThan) {
    ToolNotAvailable();
    return false;
}

int16_t WordExtExecute(EREGION* selection, EREGION* document, TData (*options)[kOptionValues], char mode) {
    ToolNotAvailable();
    return 0;
}

bool Enclosures(TMiscKernel& kernel) {
    ToolNotAvailable();
    return false;
}

int LyricsBaselines(TMiscKernel& kernel) {
    ToolNotAvailable();
    return 0;
}
