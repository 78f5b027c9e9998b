// The shown-layer state of the front document window and its kit call.
#include "frames/shownlayers.h"

#include "store/kitcalls.h"

namespace {
bool gShown[4] = {true, true, true, true};
}

namespace host {

void SetLayerShown(int layer, bool shown) {
    if (layer >= 0 && layer < 4) gShown[layer] = shown;
}

void ShowAllLayers() {
    for (bool& s : gShown)
        s = true;
}

} // namespace host

// A layer outside 0..3 is not shown.
extern "C" fxresult FX_GetShowLayer(int16_t layer, uint32_t) {
    HOST_KIT_CALL(FX_GetShowLayer);
    return layer >= 0 && layer < 4 && gShown[layer] ? 1 : 0;
}

HOST_REQUIRE_KIT_CALLS(kLayerViewCalls, PDK_CALLS_LAYERVIEW)
