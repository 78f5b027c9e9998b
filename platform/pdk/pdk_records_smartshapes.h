// The host's smart-shape records: the 92-byte shape with its two end segments, and the bookkeeping
// records that tie a shape to measures (measure marks, center shapes) and entries (entry marks).
#pragma once
#include <cstddef>
#include <cstdint>
#include "pdk_types.h"

constexpr EXTAG ot_smartshape = MAKETAG('O', '\x08', 'S', 'x');
constexpr int sizeofsmartshape = 92;

#pragma pack(push, 1)

struct ETOFFSET {
    int16_t x = 0;
    int16_t y = 0;
    ETOFFSET() = default;
    ETOFFSET(short x_, short y_) : x(x_), y(y_) {}
};

// An endpoint adjustment: offset and context word (6 bytes).
struct SSENDPTADJ {
    ETOFFSET offset;     // +0
    int16_t context = 0; // +4
};

// A control-point adjustment: two offsets and a word (10 bytes).
struct SSCTLPTADJ {
    ETOFFSET cp1;        // +0
    ETOFFSET cp2;        // +4
    int16_t context = 0; // +8
};

// Where one end of a shape sits (8 bytes).
struct SSENDPT {
    int16_t inst = 0;      // +0 staff
    int16_t meas = 0;      // +2 measure
    uint32_t position = 0; // +4 EDU in the measure, or the entry number of an entry-attached shape
    uint32_t GetEntryNum() const { return position; }
    void SwapWords() { position = (position >> 16) | (position << 16); }
};

// One end of a shape (30 bytes).
struct SSTERMSEG {
    SSENDPT endPt;       // +0
    SSENDPTADJ endPtAdj; // +8
    SSCTLPTADJ ctlPtAdj; // +14
    SSENDPTADJ breakAdj; // +24
};

// The shape itself ('O\x08Sx', other {shape number, 0}; 92 bytes).
struct EDTSmartShapeNative {
    uint16_t shapeType = 0;      // +0
    uint32_t flags = 0;          // +2 SSF_*
    SSTERMSEG termSeg1;          // +6 start
    SSTERMSEG termSeg2;          // +36 end
    SSCTLPTADJ ctlPtAdj;         // +66
    uint8_t reserved76[2] = {};  // +76
    int16_t endNote = 0;         // +78 the note of the end entry a glissando ends on
    uint8_t reserved80[12] = {}; // +80
    bool IsEntryBasedSmartShape() const;
    // Old hosts keep the flag word and both end positions with their 16-bit halves swapped. Defined
    // by the suite, which knows the host's version; a no-op on current hosts.
    void SwapWords();
};
// The same record under the name the shape list reads it by (always as the host delivers it).
using EDTOldSmartShape = EDTSmartShapeNative;
constexpr uint32_t SSF_HIDDEN = 0x1;
constexpr uint32_t SSF_ENTRYBASED = 0x40000000;
constexpr EXTAG ot_smartshapemeasmark = MAKETAG('o', 't', 'M', 'x');
constexpr EXTAG ed_smartshapeentmark = MAKETAG('e', 'd', 'E', 'x');
constexpr EXTAG dt_centershape = MAKETAG('D', '\x03', 'C', 'x');
inline bool EDTSmartShapeNative::IsEntryBasedSmartShape() const {
    return (flags & SSF_ENTRYBASED) != 0;
}

// A shape's mark in one measure it covers ('otMx', other {measure, inci}; 12 bytes).
struct EDTSmartShapeMeasMarkNative {
    uint16_t shapeNum = 0;       // +0
    uint16_t centerShapeNum = 0; // +2 0 = none
    uint8_t reserved4[8] = {};   // +4
};

// A shape's mark on an end entry ('edEx', entry detail {entry, inci}; 10 bytes).
struct EDTSmartShapeEntMarkNative {
    uint16_t shapeNum = 0;     // +0
    uint8_t reserved2[8] = {}; // +2
};

// The part of a shape inside one measure strictly within its span ('D\x03Cx', detail {shape, center, 0};
// 22 bytes).
struct EDTCenterShapeNative {
    SSENDPTADJ startBreakAdj; // +0
    SSENDPTADJ endBreakAdj;   // +6
    SSCTLPTADJ ctlPtAdj;      // +12
};

#pragma pack(pop)

static_assert(sizeof(ETOFFSET) == 4);
static_assert(sizeof(SSENDPTADJ) == 6);
static_assert(sizeof(SSCTLPTADJ) == 10);
static_assert(sizeof(SSENDPT) == 8);
static_assert(offsetof(SSENDPT, position) == 4);
static_assert(sizeof(SSTERMSEG) == 30);
static_assert(offsetof(SSTERMSEG, endPtAdj) == 8);
static_assert(offsetof(SSTERMSEG, ctlPtAdj) == 14);
static_assert(offsetof(SSTERMSEG, breakAdj) == 24);
static_assert(sizeof(EDTSmartShapeNative) == sizeofsmartshape);
static_assert(offsetof(EDTSmartShapeNative, flags) == 2);
static_assert(offsetof(EDTSmartShapeNative, termSeg1) == 6);
static_assert(offsetof(EDTSmartShapeNative, termSeg2) == 36);
static_assert(offsetof(EDTSmartShapeNative, ctlPtAdj) == 66);
static_assert(offsetof(EDTSmartShapeNative, endNote) == 78);
static_assert(sizeof(EDTSmartShapeMeasMarkNative) == 12);
static_assert(offsetof(EDTSmartShapeMeasMarkNative, centerShapeNum) == 2);
static_assert(sizeof(EDTSmartShapeEntMarkNative) == 10);
static_assert(sizeof(EDTCenterShapeNative) == 22);
static_assert(offsetof(EDTCenterShapeNative, ctlPtAdj) == 12);
