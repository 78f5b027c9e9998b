// The host's records that place a text block on a page or in a measure.
// Bytes no caller reads are kept as reserved arrays and carried unchanged between load and save.
#pragma once
#include <cstddef>
#include <cstdint>
#include "pdk_types.h"

constexpr EXTAG TAG_PAGETEXT = MAKETAG('O', '\x02', 'p', 'T'); // other {page, inci}
constexpr EXTAG TAG_MEASURETEXT = MAKETAG('d', 't', 'm', 't'); // detail {staff, measure, inci}

#pragma pack(push, 1)

// A text block placed on a page (24 bytes).
struct EDTPageText {
    int16_t textBlock = 0;      // +0 the text block's number
    uint8_t reserved2[22] = {}; // +2
};

// A text block attached to a measure (10 bytes).
struct EDTMeasureText {
    int16_t textBlock = 0;     // +0 the text block's number
    int16_t horzPos = 0;       // +2 horizontal position
    int16_t vertPos = 0;       // +4 vertical position
    uint8_t reserved6[4] = {}; // +6
};

#pragma pack(pop)

static_assert(sizeof(EDTPageText) == 24);
static_assert(offsetof(EDTPageText, textBlock) == 0);
static_assert(sizeof(EDTMeasureText) == 10);
static_assert(offsetof(EDTMeasureText, textBlock) == 0);
static_assert(offsetof(EDTMeasureText, horzPos) == 2);
static_assert(offsetof(EDTMeasureText, vertPos) == 4);
