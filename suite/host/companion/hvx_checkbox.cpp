// The check-box toggle through the kit's dialog-item calls.
#include "hvx_checkbox.h"

#include "fxcalls.h"

namespace {

// The selector of a dialog item's value.
constexpr int16_t kItemValue = 1;

} // namespace

void pHVX_ToggleCheckbox(OpaqueCocoaWindow* window, short item) {
    int32_t value = FX_GetDlgItemVal(window, item, kItemValue, FX_VERSION);
    FX_SetDlgItemVal(window, item, kItemValue, value ? 0 : 1, FX_VERSION);
}
