// The host's page layout records: page specifications and measure-group locks.
// Bytes no caller reads are kept as words named after their offset and carried unchanged.
#pragma once
#include <cstddef>
#include <cstdint>
#include "pdk_types.h"

#pragma pack(push, 1)

// Page specification ('SOPS' {page from 1, 0}; 22 bytes). Right and top margins are stored as
// negative distances, left and bottom margins as positive ones.
struct EDTPageSpec {
    int32_t height = 0;       // +0 EVPU
    int32_t width = 0;        // +4 EVPU
    int16_t firstSystem = 0;  // +8 first staff system on the page; -1 a blank page, 0 not laid out
    uint16_t flags = 0;       // +10
    int16_t topMargin = 0;    // +12
    int16_t leftMargin = 0;   // +14
    int16_t bottomMargin = 0; // +16
    int16_t rightMargin = 0;  // +18
    int16_t percent = 0;      // +20 page scaling
};

// Measure-group lock ('otFM' {first measure of the group, 0}; 12 bytes): the measures from the
// record's number up to `end` (exclusive) stay together on one staff system.
struct EDTMeasureGroupLock {
    uint16_t end = 0;           // +0
    uint8_t reserved2[10] = {}; // +2
};

// Measure-number region ('SOMN' {region number 0..999, 0}; 88 bytes): numbers the measures from
// `first` up to, not including, `end`, counting on from `counter`.
struct EDTMeasureNumberRegion {
    uint8_t reserved0[6] = {};
    int16_t first = 0;           // +6
    int16_t end = 0;             // +8 the first measure after the region
    int16_t word10 = 0;          // +10
    uint8_t reserved12[4] = {};  // +12
    int16_t counter = 0;         // +16 the number of the region's first measure
    uint8_t reserved18[64] = {}; // +18
    uint16_t flags = 0;          // +82
    int16_t word84 = 0;          // +84
    int16_t word86 = 0;          // +86
};
static_assert(sizeof(EDTMeasureNumberRegion) == 88);
static_assert(offsetof(EDTMeasureNumberRegion, counter) == 16);
static_assert(offsetof(EDTMeasureNumberRegion, flags) == 82);

// Backward repeat ('O\x02BR' {measure, 0}; 24 bytes): the measure ends with a backward repeat.
struct EDTBackwardRepeat {
    uint8_t reserved[24] = {};
};
static_assert(sizeof(EDTBackwardRepeat) == 24);

#pragma pack(pop)

constexpr EXTAG TAG_PAGE_SPEC = MAKETAG('S', 'O', 'P', 'S');
constexpr EXTAG TAG_MEASURE_GROUP_LOCK = MAKETAG('o', 't', 'F', 'M');
constexpr EXTAG TAG_MEASURE_NUMBER_REGION = MAKETAG('S', 'O', 'M', 'N');
constexpr EXTAG TAG_BACKWARD_REPEAT = MAKETAG('O', '\x02', 'B', 'R');
// Bit 1 of the page flags: the page is scaled by its percentage.
constexpr uint16_t PAGE_SCALED = 0x0002;
// Bits 0 and 1 of the staff-system flags: scaled by the system percentage, independent of the page.
constexpr uint16_t SYSTEM_FLAG0 = 0x0001;
constexpr uint16_t SYSTEM_FLAG1 = 0x0002;

static_assert(sizeof(EDTPageSpec) == 22);
static_assert(offsetof(EDTPageSpec, width) == 4);
static_assert(offsetof(EDTPageSpec, firstSystem) == 8);
static_assert(offsetof(EDTPageSpec, flags) == 10);
static_assert(offsetof(EDTPageSpec, topMargin) == 12);
static_assert(offsetof(EDTPageSpec, leftMargin) == 14);
static_assert(offsetof(EDTPageSpec, bottomMargin) == 16);
static_assert(offsetof(EDTPageSpec, rightMargin) == 18);
static_assert(offsetof(EDTPageSpec, percent) == 20);
static_assert(sizeof(EDTMeasureGroupLock) == 12);
