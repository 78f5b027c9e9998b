// Record keys in the kit's four forms, for tests on either side of the kit.
#pragma once
#include <cstdint>

#include "pdk_types.h"

inline EDataID OtherKey(uint16_t cmper, int16_t inci) {
    EDataID k{};
    k.other.cmper = cmper;
    k.other.inci = inci;
    return k;
}
inline EDataID DetailKey(uint16_t cmper1, uint16_t cmper2, int16_t inci) {
    EDataID k{};
    k.detail.cmper1 = cmper1;
    k.detail.cmper2 = cmper2;
    k.detail.inci = inci;
    return k;
}
inline EDataID EntryKey(uint32_t entry, int16_t inci) {
    EDataID k{};
    k.entryDetail.entryNumber = entry;
    k.entryDetail.inci = inci;
    return k;
}
inline EDataID GlobalKey(uint32_t id) {
    EDataID k{};
    k.global.id = id;
    return k;
}
