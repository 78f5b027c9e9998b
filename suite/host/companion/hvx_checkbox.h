// The companion library's check-box toggle for the host's dialogs.
#pragma once
#include "pdk_types.h"

// Gives the dialog item the negation of its current value.
void pHVX_ToggleCheckbox(OpaqueCocoaWindow* window, short item);
