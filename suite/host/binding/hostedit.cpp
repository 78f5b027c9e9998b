// Undo-edit depth kept in front of the host's edit calls.
#include "hostedit.h"

#include "fxbinding.h"

int HostEditDepth = 0;

int32_t FX_StartHostEdit(const char* title, uint32_t version) {
    // Counted first, so a host without the call still balances against the ends.
    ++HostEditDepth;
    return pdk::FX_StartHostEdit(title, version);
}

int32_t FX_StartHostEdit_UTF16(const uint16_t* title, uint32_t version) {
    ++HostEditDepth;
    return pdk::FX_StartHostEdit_UTF16(title, version);
}

int16_t FX_EndHostEdit(uint32_t version) {
    if (HostEditDepth < 1) return 1;
    --HostEditDepth;
    return pdk::FX_EndHostEdit(version);
}

void FX_CancelHostEdit(uint32_t version) {
    if (HostEditDepth <= 0) return;
    --HostEditDepth;
    pdk::FX_CancelHostEdit(version);
}

void FX_EndAllHostEdit() {
    while (HostEditDepth > 0)
        FX_EndHostEdit(FX_VERSION);
}
