// The text style that the host's caret parser keeps while it reads the caret commands of a text:
// the current font first, then room for the parser's own state.
#pragma once
#include <cstddef>
#include <cstdint>
#include "pdk_records_fonts.h"

#pragma pack(push, 1)

struct ETextStyle {
    EHostFont font;             // +0 font number, size, effects; all 0 in a new style
    uint8_t reserved6[26] = {}; // +6 the parser's
    ETextStyle() = default;
    ~ETextStyle() = default; // owns nothing
};

#pragma pack(pop)

static_assert(sizeof(ETextStyle) == 32);
static_assert(offsetof(ETextStyle, font) == 0);
