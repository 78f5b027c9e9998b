// One menu command as the host invokes it: the item's code, the host's regions, the keyboard, the
// run, then the queued host commands and the closing of every open edit.
#pragma once
#include <cstdint>

#include "pdk_types.h"
#include "tdata.h"

// HostExtensionInvoke with preset options: with a preset the command runs without its dialog on
// those thirty values, and the user's saved options stay as they are. 1 when the run returned 1.
int16_t InvokeCommand(OpaqueCocoaWindow* window, int16_t index, EREGION* selection, EREGION* document,
                      TData (*preset)[kOptionValues]);
// A command by its code (tool + 100 x variant), for the tools that have no menu item; 0 for a code
// that names no tool. Otherwise as InvokeCommand.
int16_t InvokeCode(OpaqueCocoaWindow* window, int code, EREGION* selection, EREGION* document,
                   TData (*preset)[kOptionValues]);
