// The state of the current command.
#include "commandglobals.h"

// Defines the shared command state; the regions start zeroed, and DocRegion stays bound to
// _DocRegion, whose contents may change.
bool HalvrenPresent = false;
int Macro = 0;
EREGION _SelRegion{};
EREGION _DocRegion{};
EREGION* const DocRegion = &_DocRegion;
EREGION* PSelRegion = nullptr;
EREGION Immediate_SelRegion{};
EREGION Immediate_DocRegion{};
bool selregioncanask = true;
bool GUsingStandardMusicFontLayout = false;
