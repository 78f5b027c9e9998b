// Sub-dialog options.
#include "actionoptions.h"

#include "optionstring.h"
#include "tooltables.h"

namespace {
SubMaskDialog gShow = nullptr;
} // namespace

void SetSubMaskDialog(SubMaskDialog show) {
    gShow = show;
}

bool ActionOptions(OpaqueCocoaWindow* window, int tool, int variant, TData (&out)[kOptionValues], bool show) {
    if (!IsTool(tool) || !ItemExists(Dialog[tool], 0)) return true;
    if (SubMasks[size_t(tool)] != 0 && SubVariants[size_t(tool)] == 0) SubVariants[size_t(tool)] = 1;
    if (variant < 1) variant = 1;
    show = show && (variant == 1 || !VariantsHaveNoMenu[size_t(tool)]);
    const int optionsVariant = OptionsVariant(tool, variant);
    TData set[kOptionValues];
    int x = -32768, y = -32768;
    LoadOptions(Dialog[tool], tool, optionsVariant, set, &x, &y, nullptr);
    if (show && gShow) gShow(window, tool, variant, optionsVariant, set);
    for (int i = 0; i < kOptionValues; ++i)
        out[i] = set[i];
    return true;
}
