// The host's clef records: the frame-hold record of a staff and measure (its clef, or the list of
// its clef changes), the clef changes of such a list, and the frame record of a layer's frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include "pdk_types.h"

#pragma pack(push, 1)

// Frame hold of a staff and measure ('SDGF', detail {staff, measure, 0}; 14 bytes). The host keeps
// its first three words; `frames` is the caller's array of per-layer frame numbers, which a load
// fills and never replaces.
struct EDTGfhold2004 {
    uint16_t clefID = 0;        // +0 the clef, or the clef-change list's id with GF_CLEFLIST
    uint16_t flags = 0;         // +2 GF_*
    uint16_t word4 = 0;         // +4
    uint16_t* frames = nullptr; // +6 one frame number per layer
};

// One clef change of a measure ('otCE', other {list id, inci}, in time order; 12 bytes).
struct EDTClefChange {
    int16_t clef = 0;          // +0
    int16_t edu = 0;           // +2 position in the measure
    uint8_t reserved4[8] = {}; // +4
};

// A frame of one layer ('otFR', other {frame number, 0}; 12 bytes).
struct EDTFrameRecord {
    uint8_t reserved0[10] = {}; // +0
    int16_t word10 = 0;         // +10 2048 marks a pickup frame the suite may remove
};

#pragma pack(pop)

static_assert(sizeof(EDTGfhold2004) == 14);
static_assert(offsetof(EDTGfhold2004, flags) == 2);
static_assert(offsetof(EDTGfhold2004, frames) == 6);
static_assert(sizeof(EDTClefChange) == 12);
static_assert(offsetof(EDTClefChange, edu) == 2);
static_assert(sizeof(EDTFrameRecord) == 12);
static_assert(offsetof(EDTFrameRecord, word10) == 10);

constexpr EXTAG TAG_FRAMEHOLD = MAKETAG('S', 'D', 'G', 'F');
constexpr EXTAG TAG_CLEFCHANGE = MAKETAG('o', 't', 'C', 'E');
constexpr EXTAG TAG_FRAMERECORD = MAKETAG('o', 't', 'F', 'R');
// The bytes of a frame hold the host keeps (the frame-number pointer is the caller's).
constexpr int FRAMEHOLD_STORED_SIZE = 6;

constexpr uint16_t GF_CLEFLIST = 0x400; // the measure has clef changes: clefID names their list
