// The companion library's system services: opening a web address in the user's browser, the
// debug log, the error beep and the dialog-window toggles.
#pragma once
#include "pdk_calls.h"

// 0 when the address was handed to the browser, 1 when that failed.
short pHVX_LoadURL(const char* address);

// The name of the debug log, in the current directory.
constexpr const char* HVX_DEBUG_LOG = "Halvren Tools Debug Log.txt";
// Whether the debug log has been created.
extern bool bConsoleHasBeenStarted;
// Creates (or empties) the debug log unless it has been created; the text is never written. 1.
short pHVX_printfOutput(char* text);

void pHVX_ErrorBeep();

// What a dialog's size toggle would keep; nothing is kept, since no window is changed.
struct HVX_TOGGLEINFOSTORAGE {
    short collapsed;
    short reserved[7];
};
// 2 when both window and storage are null, else 0; no window is changed.
short pHVX_ToggleWindowSize(OpaqueCocoaWindow* window, short item, HVX_TOGGLEINFOSTORAGE* storage,
                            short flag);
