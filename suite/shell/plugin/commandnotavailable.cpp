// The stand-in for the command runner.
#include "commandnotavailable.h"

#include "mvmsgs.h"

int CommandNotAvailableYet(OpaqueCocoaWindow* window, int code) {
    _AlertMessage(window, L"This command is not available yet.", L"Dieser Befehl ist noch nicht verfügbar.",
                  0, code);
    return 0;
}
