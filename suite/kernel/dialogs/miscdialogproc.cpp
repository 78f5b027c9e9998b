// A sub-dialog's options shown through a dialog kernel of its tool, and the user's measurement unit.
#include "miscdialogproc.h"

#include <cstring>

#include "actionoptions.h"
#include "fxcalls.h"
#include "pdk_records_prefs.h"
#include "tmisckernelmac.h"
#include "tooltables.h"

namespace {

// A sub-dialog's options, shown through a dialog kernel of that tool.
void ShowSubMask(OpaqueCocoaWindow* window, int tool, int variant, int optionsVariant,
                 TData (&set)[kOptionValues]) {
    auto* kernel = new TMiscKernelMac();
    kernel->tool = tool;
    kernel->variant = variant;
    kernel->optionsVariant = optionsVariant;
    kernel->unitKind = UserMeasurementUnit();
    kernel->SubMask(window, true);
    for (int i = 0; i < kOptionValues; ++i)
        set[i] = kernel->data[i];
    delete kernel;
}

const bool kSubMaskShown = (SetSubMaskDialog(&ShowSubMask), true);

} // namespace

int UserMeasurementUnit() {
    EDTGeneralPrefs2008 prefs;
    EDataID key{};
    int32_t size = sizeof prefs;
    if (!FX_LoadEData(TAG_GENERAL_PREFS, &key, &prefs, &size, FX_VERSION) || size < 32) return 1;
    int16_t unit = 0;
    std::memcpy(&unit, reinterpret_cast<const uint8_t*>(&prefs) + 30, sizeof unit);
    return unit >= 1 && unit <= 6 ? unit : 1;
}
