// The kit calls for suite code, with the frame calls and the layout update taken by the suite's
// own guarded versions (cleantgf.h, updatelayout.h) instead of the binding's forwarders.
// Include this (or a guard header) before anything that includes fxcalls.h.
#pragma once

#define PDK_OWN_FX_SaveTGF ~,
#define PDK_OWN_FX_InsertEXENTRY ~,
#define PDK_OWN_FX_DeleteEXENTRY ~,
#define PDK_OWN_FX_UpdateLayout ~,
#include "fxcalls.h"
