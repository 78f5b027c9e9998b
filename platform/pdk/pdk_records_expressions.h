// The host's expression records: assignments of expressions to measures and staves, enclosures,
// shortcut lists and separate placements.
#pragma once
#include <cstddef>
#include <cstdint>
#include "pdk_types.h"

#pragma pack(push, 1)

// An expression assignment ('SODY' and 'otDY', other {measure, inci}; 24 bytes, record version 0xE000000).
struct EDTScoreExpression2009 {
    int16_t dynumber = 0;       // +0 text-expression definition number, 0 = none
    int16_t edu = 0;            // +2 position in the measure, EDU (low 16 bits)
    int16_t horzOffset = 0;     // +4 EVPU
    int16_t lineAdd = 0;        // +6 vertical offset, EVPU
    int16_t inst = 0;           // +8 staff, or the staff list of a shared expression; 0 = every staff
    uint16_t flag = 0;          // +10 SEF_*
    uint8_t reserved12[4] = {}; // +12
    int16_t eduHigh = 0;        // +16 position shifted right by 16
    uint8_t reserved18[6] = {}; // +18
};
constexpr uint16_t SEF_ONEINSTONLY = 0x1000; // shown on one staff only
constexpr uint16_t SEF_SHAPE = 0x2000;       // shape expression (clear = text expression)

// The old measure-expression layouts ('otDY'; 12 bytes at record versions 0xD000000 and 0x5000000).
struct EDTScoreExpression2008 {
    uint8_t data[12] = {};
};
struct EDTScoreExpression {
    uint8_t data[12] = {};
};

// The enclosure drawn around a text expression ('otDe', other {definition, 0}; 12 bytes).
struct EDTEnclosure {
    int16_t xAdd = 0;          // +0 horizontal shift
    int16_t yAdd = 0;          // +2 vertical shift
    int16_t width = 0;         // +4
    int16_t height = 0;        // +6
    uint8_t reserved8[2] = {}; // +8
    uint16_t flags = 0;        // +10
};

// One key of a shortcut list ('ot&d' text expressions, 'ot&a' articulations; other {key, 0}; 12 bytes).
struct EDTShortcut {
    int16_t item = 0;           // +0 the item the key gives; 0 = empty
    uint8_t reserved2[10] = {}; // +2
};

// The separate placement of an expression on one staff ('otDI', other {cmper, inci}; 12 bytes).
struct EDTSeparatePlacement {
    int16_t first = 0;         // +0
    int16_t second = 0;        // +2
    uint8_t reserved4[8] = {}; // +4
};

// The suite's descriptor of an expression to place on a staff (10 bytes).
struct EDTStaffExpression {
    uint16_t dynumber = 0;     // +0 definition number
    uint8_t reserved2[6] = {}; // +2
    uint16_t flags = 0;        // +8 bit 15: a shape expression
};

#pragma pack(pop)

static_assert(sizeof(EDTScoreExpression2009) == 24);
static_assert(offsetof(EDTScoreExpression2009, dynumber) == 0);
static_assert(offsetof(EDTScoreExpression2009, edu) == 2);
static_assert(offsetof(EDTScoreExpression2009, horzOffset) == 4);
static_assert(offsetof(EDTScoreExpression2009, lineAdd) == 6);
static_assert(offsetof(EDTScoreExpression2009, inst) == 8);
static_assert(offsetof(EDTScoreExpression2009, flag) == 10);
static_assert(offsetof(EDTScoreExpression2009, eduHigh) == 16);
static_assert(sizeof(EDTScoreExpression2008) == 12);
static_assert(sizeof(EDTScoreExpression) == 12);
static_assert(sizeof(EDTEnclosure) == 12);
static_assert(offsetof(EDTEnclosure, width) == 4);
static_assert(offsetof(EDTEnclosure, height) == 6);
static_assert(offsetof(EDTEnclosure, flags) == 10);
static_assert(sizeof(EDTShortcut) == 12);
static_assert(sizeof(EDTSeparatePlacement) == 12);
static_assert(offsetof(EDTSeparatePlacement, second) == 2);
static_assert(sizeof(EDTStaffExpression) == 10);
static_assert(offsetof(EDTStaffExpression, flags) == 8);
