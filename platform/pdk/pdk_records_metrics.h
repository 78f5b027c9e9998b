// The host's measuring records: the metrics of a text in a font, and the geometry of an entry and
// of its measure as the layout reports them.
#pragma once
#include <cstddef>
#include <cstdint>

// The metrics of a text (ten doubles, zero-filled when made). Elements 0..4 and 5..9 are two
// groups of {advance width, left, top, right, bottom}: the first at scale 100 %, the second at
// the scale asked for. Y is upward positive, the baseline 0.
struct ETextMetrics {
    double m[10] = {};
};

#pragma pack(push, 1)

// A rectangle of the entry metrics: left, top, right, bottom.
struct EMetricsRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// One note of the entry metrics (12 bytes).
struct EMetricsNote {
    int32_t y = 0;     // +0 vertical position
    int32_t left = 0;  // +4
    int16_t width = 0; // +8
    int16_t spare = 0;
};

// The geometry of an entry (200 bytes).
struct EEntryMetrics {
    uint16_t reserved0 = 0;
    int32_t edu = 0; // +2 the entry's EDU position
    uint16_t reserved6 = 0;
    int16_t noteCount = 0; // +8 valid when 1 to 12
    uint32_t flags = 0;    // +10 bit 0: stem up
    EMetricsRect first;    // +14
    EMetricsRect second;   // +30
    uint8_t reserved46[10] = {};
    EMetricsNote notes[12]; // +56
};

// The geometry of a measure on its staff (48 bytes).
struct EMeasureMetrics {
    uint8_t reserved0[6] = {};
    int32_t horizontalScaling = 0; // +6 per 10000; 0 is read as 10000
    int16_t width = 0;             // +10 the measure's width
    uint8_t reserved12[2] = {};
    int32_t systemScaling = 0; // +14 per 10000; 0 is read as 10000
    int32_t staffScaling = 0;  // +18 per 10000; 0 is read as 10000
    uint8_t reserved22[4] = {};
    int32_t staffTop = 0; // +26 vertical reference of the staff
    uint8_t reserved30[4] = {};
    // +34 what the entry rectangles' vertical positions (scaled back by +18) lie above the staff's
    // top line: subtracted, they are in the frame of staff positions (top line 0, 12 per step)
    int16_t topLineOffset = 0;
    uint8_t reserved36[2] = {};
    int32_t measureLeft = 0; // +38 x of the measure's left barline
    uint8_t reserved42[6] = {};
};

#pragma pack(pop)

static_assert(sizeof(ETextMetrics) == 80);
static_assert(sizeof(EMetricsNote) == 12);
static_assert(sizeof(EEntryMetrics) == 200);
static_assert(offsetof(EEntryMetrics, edu) == 2);
static_assert(offsetof(EEntryMetrics, noteCount) == 8);
static_assert(offsetof(EEntryMetrics, flags) == 10);
static_assert(offsetof(EEntryMetrics, first) == 14);
static_assert(offsetof(EEntryMetrics, second) == 30);
static_assert(offsetof(EEntryMetrics, notes) == 56);
static_assert(sizeof(EMeasureMetrics) == 48);
static_assert(offsetof(EMeasureMetrics, staffScaling) == 18);
static_assert(offsetof(EMeasureMetrics, staffTop) == 26);
static_assert(offsetof(EMeasureMetrics, topLineOffset) == 34);
static_assert(offsetof(EMeasureMetrics, measureLeft) == 38);
static_assert(offsetof(EMeasureMetrics, horizontalScaling) == 6);
static_assert(offsetof(EMeasureMetrics, width) == 10);
static_assert(offsetof(EMeasureMetrics, systemScaling) == 14);

#pragma pack(push, 1)

// The geometry of an entry with its stem and accidentals (368 bytes): the first 200 bytes as in
// EEntryMetrics, then the stem, each note's accidental, and one byte of accidental flags per note.
struct EEntryMetrics2014 {
    EEntryMetrics base;           // +0
    int32_t stemX = 0;            // +200
    int32_t stemTop = 0;          // +204
    int32_t stemBottom = 0;       // +208
    int32_t acciLeft[12] = {};    // +212 left edge of each note's accidental (its notehead's when none)
    int16_t acciWidth[12] = {};   // +260 0 for a note without an accidental
    uint8_t reserved284[72] = {}; // +284
    uint8_t acciFlags[12] = {};   // +356 bit 0: the note shows an accidental
};

#pragma pack(pop)

static_assert(sizeof(EEntryMetrics2014) == 368);
static_assert(offsetof(EEntryMetrics2014, stemX) == 200);
static_assert(offsetof(EEntryMetrics2014, acciLeft) == 212);
static_assert(offsetof(EEntryMetrics2014, acciWidth) == 260);
static_assert(offsetof(EEntryMetrics2014, acciFlags) == 356);
