// The layout-update switch: a long operation turns the host's layout update off while it runs.
#pragma once
#include <cstdint>

#include "guardedcalls.h"

// While true, FX_UpdateLayout does nothing.
extern bool GAvoidUpdateLayout;

void FX_UpdateLayout(int16_t first, int16_t last, uint32_t version);
