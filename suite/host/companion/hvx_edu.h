// The companion library's duration splitting: an EDU duration as a base value (a power of two from
// 8192 down to 32), its dots and what is left over, and the duration such a description gives back.
#pragma once
#include <cstddef>
#include <cstdint>

#include "hvx_items.h"

#pragma pack(push, 1)
struct HVX_EDUDESCRIPTION {
    int32_t base;      // +0 base value in EDU, 0 = none
    int16_t level;     // +4 1 = 8192, 2 = 4096, ... 9 = 32; 0 = none
    int16_t dots;      // +6
    int32_t remainder; // +8 EDU not covered by the base and its dots
};
#pragma pack(pop)

static_assert(sizeof(HVX_EDUDESCRIPTION) == 12);
static_assert(offsetof(HVX_EDUDESCRIPTION, level) == 4);
static_assert(offsetof(HVX_EDUDESCRIPTION, dots) == 6);
static_assert(offsetof(HVX_EDUDESCRIPTION, remainder) == 8);

// Describes duration (0..16383) in out (size 12). HVX_OK, HVX_OUT_OF_RANGE, HVX_NULL_POINTER or
// HVX_WRONG_SIZE.
short pHVX_SplitEDU(int duration, HVX_EDUDESCRIPTION* out, int size);
// The duration a description stands for (the remainder alone when it has no base); 0 with *error (when given)
// HVX_NULL_POINTER, HVX_WRONG_SIZE or HVX_INVALID_DURATION for a bad description.
int pHVX_MakeEDU(const HVX_EDUDESCRIPTION* in, int size, short* error);
