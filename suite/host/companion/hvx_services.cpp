// Browser, debug log and window services of the companion library.
#include "hvx_services.h"

#include "fxcalls.h"
#include "hvx_globals.h"
#include "hvx_items.h"

#include <cstdio>
#include <cstring>

// Passes an address to the system's browser launcher, creates the debug log, and answers the beep
// and window calls without touching a window. bConsoleHasBeenStarted is the only state kept
// between calls.
bool bConsoleHasBeenStarted = false;

short pHVX_LoadURL(const char* address) {
    if (!address) return 1;
    return MacURL_Launch(address, int32_t(std::strlen(address)), FX_VERSION) ? 0 : 1;
}

short pHVX_printfOutput(char*) {
    if (bConsoleHasBeenStarted) return 1;
    // Mode "w" empties a log left by an earlier run. The flag is set only once the open succeeds,
    // so a failed open is tried again on the next call.
    if (std::FILE* f = std::fopen(HVX_DEBUG_LOG, "w")) {
        bConsoleHasBeenStarted = true;
        std::fclose(f);
    }
    return 1;
}

void pHVX_ErrorBeep() {}

short pHVX_ToggleWindowSize(OpaqueCocoaWindow* window, short, HVX_TOGGLEINFOSTORAGE* storage, short flag) {
    if (!window && !storage) return HVX_NULL_POINTER;
    if (flag == 0) (void)pHVX_NonFocusCollapse();
    return HVX_OK;
}
