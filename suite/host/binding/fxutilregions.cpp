// The host's regions through the kit.
#include "fxutilregions.h"

#include "fxcalls.h"

int GetRegions(EREGION* selected, EREGION* document) {
    // The host fills all three; the current region is not wanted here.
    EREGION current{}, sel{}, doc{};
    int result = FX_GetCurERegions(&current, &sel, &doc, FX_VERSION);
    if (selected) *selected = sel;
    if (document) *document = doc;
    return result;
}
