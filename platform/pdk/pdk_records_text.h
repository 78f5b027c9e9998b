// The host's text-block records ('SOTX' {block, 0}) in both layouts. A block names its raw text by
// number; the raw text lies under 'tx' followed by the block's text type ('txbl' for the old layout).
#pragma once
#include <cstddef>
#include <cstdint>
#include "pdk_types.h"

#pragma pack(push, 1)

// Text block, 2004 layout (26 bytes).
struct EDTTextBlock2004 {
    int16_t rawText = 0;   // +0 raw-text number
    int16_t word2 = 0;     // +2 nonzero: a bounded block
    int16_t word4 = 0;     // +4
    int16_t word6 = 0;     // +6
    int16_t word8 = 0;     // +8 100 in the blocks the suite creates
    int16_t word10 = 0;    // +10
    int16_t word12 = 0;    // +12
    uint8_t byte14 = 0;    // +14 8 in the blocks the suite creates
    uint8_t byte15 = 0;    // +15 24 in the blocks the suite creates
    int16_t word16 = 0;    // +16
    int16_t word18 = 0;    // +18
    int16_t word20 = 0;    // +20
    int16_t word22 = 0;    // +22
    uint16_t textType = 0; // +24 the raw-text tag's last two characters ('bl' = 0x626C)
};

// Text block, old layout (48 bytes): the 2004 layout's first 24 bytes and a tail of its own; its raw
// text is always under 'txbl'.
struct EDTTextBlock {
    int16_t rawText = 0;     // +0
    int16_t word2 = 0;       // +2 nonzero: a bounded block
    int16_t word4 = 0;       // +4
    int16_t word6 = 0;       // +6
    int16_t word8 = 0;       // +8
    int16_t word10 = 0;      // +10
    int16_t word12 = 0;      // +12
    uint8_t byte14 = 0;      // +14
    uint8_t byte15 = 0;      // +15
    int16_t word16 = 0;      // +16
    int16_t word18 = 0;      // +18
    int16_t word20 = 0;      // +20
    int16_t word22 = 0;      // +22
    uint8_t tail24[24] = {}; // +24
};

constexpr uint16_t TEXTTYPE_BLOCK = 0x626C; // 'bl'

#pragma pack(pop)

static_assert(sizeof(EDTTextBlock2004) == 26);
static_assert(offsetof(EDTTextBlock2004, rawText) == 0);
static_assert(offsetof(EDTTextBlock2004, word2) == 2);
static_assert(offsetof(EDTTextBlock2004, word8) == 8);
static_assert(offsetof(EDTTextBlock2004, byte14) == 14);
static_assert(offsetof(EDTTextBlock2004, byte15) == 15);
static_assert(offsetof(EDTTextBlock2004, textType) == 24);
static_assert(sizeof(EDTTextBlock) == 48);
static_assert(offsetof(EDTTextBlock, word2) == 2);
