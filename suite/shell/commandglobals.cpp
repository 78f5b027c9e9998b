// The state of the current command.
#include "commandglobals.h"

// Holds the regions and flags shared by a command's steps; SelRegion refreshes PSelRegion only
// while selregioncanask is set.
bool HalvrenPresent = false;
EREGION _SelRegion{};
EREGION _DocRegion{};
EREGION* const DocRegion = &_DocRegion;
EREGION* PSelRegion = nullptr;
EREGION Immediate_SelRegion{};
EREGION Immediate_DocRegion{};
bool selregioncanask = true;
bool GUsingStandardMusicFontLayout = false;
