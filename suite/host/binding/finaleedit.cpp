// Undo-edit depth kept in front of the host's edit calls.
#include "finaleedit.h"

#include "fxbinding.h"

int FinaleEditDepth = 0;

int32_t FX_StartFinaleEdit(const char* title, uint32_t version) {
    // Counted first, so a host without the call still balances against the ends.
    ++FinaleEditDepth;
    return pdk::FX_StartFinaleEdit(title, version);
}

int32_t FX_StartFinaleEdit_UTF16(const uint16_t* title, uint32_t version) {
    ++FinaleEditDepth;
    return pdk::FX_StartFinaleEdit_UTF16(title, version);
}

int16_t FX_EndFinaleEdit(uint32_t version) {
    if (FinaleEditDepth < 1) return 1;
    --FinaleEditDepth;
    return pdk::FX_EndFinaleEdit(version);
}

void FX_CancelFinaleEdit(uint32_t version) {
    if (FinaleEditDepth <= 0) return;
    --FinaleEditDepth;
    pdk::FX_CancelFinaleEdit(version);
}

void FX_EndAllFinaleEdit() {
    while (FinaleEditDepth > 0)
        FX_EndFinaleEdit(FX_VERSION);
}
