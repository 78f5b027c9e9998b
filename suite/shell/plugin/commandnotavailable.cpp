// The stand-in for the command runner.
#include "commandnotavailable.h"

#include "eu16string.h"
#include "mvmsgs.h"

int CommandNotAvailableYet(OpaqueCocoaWindow* window, int code) {
    // Ad-hoc texts are 8-bit, in the system encoding.
    const AnsiString english(eu16string(L"The command %1 is not available yet."));
    const AnsiString german(eu16string(L"Der Befehl %1 ist noch nicht verfügbar."));
    _AlertMessage(window, english, german, 0, code);
    return 0;
}
