// The host's layout update behind the suite's switch.
#include "updatelayout.h"

bool GAvoidUpdateLayout = false;

void FX_UpdateLayout(int16_t first, int16_t last, uint32_t version) {
    if (GAvoidUpdateLayout) return;
    pdk::FX_UpdateLayout(first, last, version);
}
