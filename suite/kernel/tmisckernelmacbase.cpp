// The options dialog's kernel: construction and the saved option string.
#include "tmisckernelmacbase.h"

#include "mvwindowtitle.h"
#include "optionstring.h"

TMiscKernelMacBase::TMiscKernelMacBase() = default;

void TMiscKernelMacBase::SaveOptions(OpaqueCocoaWindow* dialog) {
    SaveOptionsString(tool, optionsVariant, data, GetWindowPositionString(dialog), page);
}
