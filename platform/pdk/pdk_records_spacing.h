// The host's beat chart: one measure's run of 12-byte records ('otBC' {measure, inci}), the header
// at inci 0 and one element per handle at incis 1 and on.
#pragma once
#include <cstddef>
#include <cstdint>
#include "pdk_types.h"

#pragma pack(push, 1)

// One beat-chart record (12 bytes). The header reads its fields as the measure's totals.
struct EDTBeatChartElement {
    int32_t edu = 0;     // +0 element: EDU position of the handle; header: total duration
    int16_t pos = 0;     // +4 element: EVPU from the left barline; header: total width
    int16_t end = 0;     // +6 element: position of the next handle; header: automatic total width
    int16_t autoPos = 0; // +8 element: the host's own position (0 or 1 = none); header: carried along
    int16_t word10 = 0;  // +10 carried along
};

// A multimeasure rest ('O\x02XI' {its first measure, 0}; 24 bytes): it covers the measures after its
// first one up to, but not including, `endMeasure`.
struct EDTMultimeasureRest {
    int16_t width = 0;      // +0 EVPU
    int16_t endMeasure = 0; // +2
    int16_t words[10] = {}; // +4 carried along
};

#pragma pack(pop)

static_assert(sizeof(EDTMultimeasureRest) == 24);
static_assert(offsetof(EDTMultimeasureRest, width) == 0);
static_assert(offsetof(EDTMultimeasureRest, endMeasure) == 2);
static_assert(sizeof(EDTBeatChartElement) == 12);
static_assert(offsetof(EDTBeatChartElement, edu) == 0);
static_assert(offsetof(EDTBeatChartElement, pos) == 4);
static_assert(offsetof(EDTBeatChartElement, end) == 6);
static_assert(offsetof(EDTBeatChartElement, autoPos) == 8);
static_assert(offsetof(EDTBeatChartElement, word10) == 10);

constexpr EXTAG TAG_BEAT_CHART = MAKETAG('o', 't', 'B', 'C');
constexpr EXTAG TAG_MULTIMEASURE_REST = MAKETAG('O', 2, 'X', 'I');
// A chart holds its header and at most this many elements.
constexpr int BEATCHART_MAX_ELEMENTS = 1999;
