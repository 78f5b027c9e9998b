// Per-note playback data and the staff-style assignments of a staff.
#pragma once
#include <cstddef>
#include <cstdint>

#include "pdk_types.h"

#pragma pack(push, 1)

// One note's playback data ('edac', entry detail {entry, inci}; 10 bytes). Past the note ID the
// fields are the host's.
struct EDTPerformanceData {
    uint16_t noteID = 0;      // +0
    uint8_t hostData[8] = {}; // +2
};

// A staff style placed on a run of measures ('O\x02Sy', other {staff, inci}; 28 bytes).
struct EDTStaffStyleAssign {
    uint8_t head[12] = {};    // +0 the host's
    int16_t firstMeasure = 0; // +12
    uint8_t middle[6] = {};   // +14 the host's
    int16_t lastMeasure = 0;  // +20
    uint8_t tail[6] = {};     // +22 the host's
};

#pragma pack(pop)

static_assert(sizeof(EDTPerformanceData) == 10);
static_assert(sizeof(EDTStaffStyleAssign) == 28);
static_assert(offsetof(EDTStaffStyleAssign, firstMeasure) == 12);
static_assert(offsetof(EDTStaffStyleAssign, lastMeasure) == 20);

constexpr EXTAG TAG_PERFORMANCE_DATA = MAKETAG('e', 'd', 'a', 'c');
constexpr EXTAG TAG_STAFF_STYLE_ASSIGN = MAKETAG('O', '\x02', 'S', 'y');
