// The suite-wide globals of the shell.
#include "suiteglobals.h"
OpaqueCocoaWindow* hMainWindow = nullptr;
AnsiString MVVersion(" 3.00rc11");
eu16string MVVersionUnicode = eu16string(" ") + eu16string("3.00rc11");
