// Until the options dialogs are built, a command that must show its dialog says so and runs nothing.
#include "showoptionsdialog.h"

#include "tmisckernelmac.h"
#include "toolroutines.h"

int ShowOptionsDialog(TMiscKernelMac* kernel, bool) {
    if (kernel) ToolNeedsDialog(kernel->tool, kernel->variant);
    return 0;
}
