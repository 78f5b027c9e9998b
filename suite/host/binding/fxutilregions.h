// The host's selected and document regions as the host utility library hands them out.
#pragma once
#include "pdk_types.h"

// Fills each region given (null: not wanted); the host's result.
int GetRegions(EREGION* selected, EREGION* document);
