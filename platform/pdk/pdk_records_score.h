// The host's score-structure records: staff-list slots and staff groups.
// Bytes no caller reads are kept as reserved arrays and carried unchanged between load and save.
#pragma once
#include <cstddef>
#include <cstdint>
#include "pdk_types.h"

#pragma pack(push, 1)

// One slot of a staff list ('SOIu', other {list id, slot from 0}; 24 bytes).
struct EDTInstrumentUsed {
    int16_t inst = 0;            // +0 the host's staff number
    uint8_t reserved2[6] = {};   // +2
    int32_t separ = 0;           // +8 vertical position of the staff, EVPU (more negative = further down)
    uint8_t reserved12[12] = {}; // +12
};

// A staff group ('SDNG', detail {list id, group id, 0}; 36 bytes).
struct EDTGroupSpec {
    int16_t startInst = 0;       // +0 first (top) staff
    int16_t endInst = 0;         // +2 last (bottom) staff
    int16_t fullNameID = 0;      // +4 text block of the full name, 0 = none
    uint8_t reserved6[16] = {};  // +6
    int16_t abbrvNameID = 0;     // +22 text block of the abbreviated name, 0 = none
    uint8_t reserved24[12] = {}; // +24
};

#pragma pack(pop)

static_assert(sizeof(EDTInstrumentUsed) == 24);
static_assert(offsetof(EDTInstrumentUsed, inst) == 0);
static_assert(offsetof(EDTInstrumentUsed, separ) == 8);

static_assert(sizeof(EDTGroupSpec) == 36);
static_assert(offsetof(EDTGroupSpec, startInst) == 0);
static_assert(offsetof(EDTGroupSpec, endInst) == 2);
static_assert(offsetof(EDTGroupSpec, fullNameID) == 4);
static_assert(offsetof(EDTGroupSpec, abbrvNameID) == 22);
