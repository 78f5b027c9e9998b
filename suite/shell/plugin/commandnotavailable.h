// Where an invoked command goes until the command runner exists: the user is told, through the
// suite's message path, that the command is not available yet.
#pragma once
#include "pdk_types.h"

// Reports it for the tool code; returns 0 (nothing was run).
int CommandNotAvailableYet(OpaqueCocoaWindow* window, int code);
