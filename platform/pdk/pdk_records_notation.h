// The host's notation records that the suite's small helpers read and write: expression staff
// lists, articulation definitions and assignments, chord suffixes and text repeats.
#pragma once
#include <cstddef>
#include <cstdint>
#include "pdk_types.h"

#pragma pack(push, 1)

// One record of an expression staff list ('otDC', 'otdc', 'otIO', 'otio'; 12 bytes): six staves, 0 = free.
struct EDT_DC {
    int16_t staves[6] = {};
};

// Articulation definition ('O\x04IX', ids 1..1000; 60 bytes).
struct EDTArticulationDefinition2012 {
    int32_t mainSymbol = 0;   // +0
    uint8_t bytes4[6] = {};   // +4
    uint16_t flags = 0;       // +10
    int32_t secondSymbol = 0; // +12
    uint8_t bytes16[2] = {};  // +16
    int16_t field18 = 0;      // +18
    uint8_t bytes20[4] = {};  // +20
    uint16_t flags24 = 0;     // +24 bit 0x2: no playback handling
    uint8_t bytes26[34] = {}; // +26
};

// The older view of an articulation definition ('O\x04IX', read and written with version
// 0x0F000000; 48 bytes): the symbols narrowed to characters, the font word where the newer record
// keeps the high half of its main symbol.
struct EDTArticulationDefinition {
    uint16_t character = 0; // +0 main character (low byte)
    uint16_t fontWord = 0;  // +2 font number in the low byte, point size in the high byte
    uint8_t bytes4[6] = {}; // +4
    uint16_t flags =
        0; // +10 bits 0-2 placement, 0x0200, 0x1000 outside the staff, 0x2000/0x4000 alternate above/below
    uint16_t altCharacter = 0; // +12
    uint8_t bytes14[4] = {};   // +14
    int16_t offsetAbove = 0;   // +18
    uint8_t bytes20[2] = {};   // +20
    uint16_t flags22 = 0;      // +22 0x0001 staff-space snap, 0x0002 no character above, 0x0004 none below
    uint8_t bytes24[6] = {};   // +24
    int16_t offsetBelow = 0;   // +30
    uint8_t bytes32[16] = {};  // +32
};
constexpr uint32_t ARTICULATIONDEF_OLD_VERSION = 0x0F000000;

// Articulation assignment of an entry ('edIM', entry detail; 12 bytes).
struct EDTArticulation {
    int16_t definition = 0; // +0 articulation definition id
    int16_t horzOffset = 0; // +2
    int16_t reserved4 = 0;  // +4
    int16_t vertOffset = 0; // +6
    uint8_t bytes8[4] = {}; // +8
};

// One element of a chord suffix ('SOIV', cmper = suffix id, one element per inci; 16 bytes).
struct EDTChordSuffix2012 {
    uint32_t symbol = 0; // +0
    int16_t field4 = 0;  // +4 may be ignored in comparisons
    int16_t field6 = 0;  // +6
    int16_t field8 = 0;  // +8
    int16_t field10 = 0; // +10
    uint16_t flags = 0;  // +12
    int16_t field14 = 0; // +14
};

// The older chord-suffix element (12 bytes).
struct EDTChordSuffix {
    uint16_t symbol = 0; // +0
    int16_t field2 = 0;  // +2 may be ignored in comparisons
    int16_t field4 = 0;  // +4
    int16_t field6 = 0;  // +6
    int16_t field8 = 0;  // +8
    uint16_t flags = 0;  // +10
};

// Text repeat definition ('SORS', cmper = id; 16 bytes); its text is 'osRT' of the same id.
struct EDTTextRepeatDef {
    uint8_t bytes0[4] = {};  // +0
    int16_t font = 0;        // +4 font number
    int16_t value6 = 0;      // +6
    uint16_t value8 = 0;     // +8
    uint16_t value10 = 0;    // +10
    uint8_t bytes12[4] = {}; // +12
};

#pragma pack(pop)

static_assert(sizeof(EDT_DC) == 12);
static_assert(sizeof(EDTArticulationDefinition2012) == 60);
static_assert(offsetof(EDTArticulationDefinition2012, flags) == 10);
static_assert(offsetof(EDTArticulationDefinition2012, secondSymbol) == 12);
static_assert(offsetof(EDTArticulationDefinition2012, field18) == 18);
static_assert(offsetof(EDTArticulationDefinition2012, flags24) == 24);
static_assert(sizeof(EDTArticulationDefinition) == 48);
static_assert(offsetof(EDTArticulationDefinition, fontWord) == 2);
static_assert(offsetof(EDTArticulationDefinition, flags) == 10);
static_assert(offsetof(EDTArticulationDefinition, altCharacter) == 12);
static_assert(offsetof(EDTArticulationDefinition, offsetAbove) == 18);
static_assert(offsetof(EDTArticulationDefinition, flags22) == 22);
static_assert(offsetof(EDTArticulationDefinition, offsetBelow) == 30);
static_assert(sizeof(EDTArticulation) == 12);
static_assert(offsetof(EDTArticulation, horzOffset) == 2);
static_assert(offsetof(EDTArticulation, vertOffset) == 6);
static_assert(sizeof(EDTChordSuffix2012) == 16);
static_assert(offsetof(EDTChordSuffix2012, field4) == 4);
static_assert(offsetof(EDTChordSuffix2012, flags) == 12);
static_assert(offsetof(EDTChordSuffix2012, field14) == 14);
static_assert(sizeof(EDTChordSuffix) == 12);
static_assert(offsetof(EDTChordSuffix, field2) == 2);
static_assert(offsetof(EDTChordSuffix, flags) == 10);
static_assert(sizeof(EDTTextRepeatDef) == 16);
static_assert(offsetof(EDTTextRepeatDef, font) == 4);
static_assert(offsetof(EDTTextRepeatDef, value6) == 6);
static_assert(offsetof(EDTTextRepeatDef, value8) == 8);
static_assert(offsetof(EDTTextRepeatDef, value10) == 10);

// Record tags of these records.
constexpr EXTAG TAG_STAFFLIST_SCORE = MAKETAG('o', 't', 'D', 'C');
constexpr EXTAG TAG_STAFFLIST_PARTS = MAKETAG('o', 't', 'd', 'c');
constexpr EXTAG TAG_STAFFLIST_SCORE_IO = MAKETAG('o', 't', 'I', 'O');
constexpr EXTAG TAG_STAFFLIST_PARTS_IO = MAKETAG('o', 't', 'i', 'o');
constexpr EXTAG TAG_STAFFLIST_NAME = MAKETAG('o', 's', 'D', 'c');
constexpr EXTAG TAG_ARTICULATIONDEF = MAKETAG('O', '\x04', 'I', 'X');
constexpr EXTAG TAG_ARTICULATION = MAKETAG('e', 'd', 'I', 'M');
constexpr EXTAG TAG_CHORDSUFFIX = MAKETAG('S', 'O', 'I', 'V');
constexpr EXTAG TAG_TEXTREPEATDEF = MAKETAG('S', 'O', 'R', 'S');
constexpr EXTAG TAG_TEXTREPEATTEXT = MAKETAG('o', 's', 'R', 'T');
constexpr EXTAG TAG_NOTEHEADMODS = MAKETAG('E', '\x02', 'c', 'n');
