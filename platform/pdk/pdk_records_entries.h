// The host's per-entry records: the entry chain record and the details kept by entry number
// (tuplets, secondary beam breaks, chords) and per note (notehead, accidental and tie alterations).
#pragma once
#include <cstddef>
#include <cstdint>
#include "pdk_types.h"

#pragma pack(push, 1)

// The entry record ('eteE', keyed by the u32 entry number; 52 bytes): links of the entry chain.
struct EDTEntry {
    uint8_t reserved0[4] = {};   // +0
    uint32_t prev = 0;           // +4 number of the previous entry
    uint32_t next = 0;           // +8 number of the next entry
    uint8_t reserved12[40] = {}; // +12
};

// A tuplet starting at an entry ('E\x03TP', entry detail {entry, inci}; 30 bytes).
struct EDTTuplet2005 {
    int16_t symbolicNum = 0;    // +0 number of notes
    int16_t symbolicDur = 0;    // +2 note value of those notes, EDU
    int16_t refNum = 0;         // +4 number of reference notes
    int16_t refDur = 0;         // +6 reference note value, EDU
    uint8_t reserved8[2] = {};  // +8
    int16_t tupx = 0;           // +10 bracket horizontal offset
    int16_t tupy = 0;           // +12 bracket vertical offset
    uint8_t reserved14[4] = {}; // +14
    uint16_t flag = 0;          // +18 display flags
    int16_t leftHook = 0;       // +20
    int16_t rightHook = 0;      // +22
    uint8_t reserved24[6] = {}; // +24
};

// Secondary beam breaks before an entry ('edsB', entry detail {entry, 0}; 10 bytes).
struct EDTSecBeamBreak {
    uint8_t breaks[9] = {}; // +0 one per secondary beam from the sixteenth down; 1 = broken here
    uint8_t alwaysOne = 1;  // +9
};

// A chord symbol attached to an entry (20 bytes, record version 0xE000000).
struct EDTChord {
    int16_t word0 = 0;          // +0
    int16_t word2 = 0;          // +2
    int16_t word4 = 0;          // +4
    uint8_t reserved6[12] = {}; // +6
    uint16_t word18 = 0;        // +18
};

// A chord symbol in the layout of hosts from 2010 (20 bytes; the fields compared are as in EDTChord).
struct EDTChord2010 {
    int16_t word0 = 0;          // +0
    int16_t word2 = 0;          // +2
    int16_t word4 = 0;          // +4
    uint8_t reserved6[12] = {}; // +6
    uint16_t word18 = 0;        // +18
};

// An instrument definition (12 bytes): four 16-bit fields, then the host's.
struct EDTInstDefinition {
    int16_t word0 = 0;         // +0
    int16_t word2 = 0;         // +2
    int16_t word4 = 0;         // +4
    int16_t word6 = 0;         // +6
    uint8_t reserved8[4] = {}; // +8
};

// Any 12-byte record read as six 16-bit words.
struct EDTGeneric {
    int16_t words[6] = {};
};

// A note drawn on another staff ('edCD', entry detail {entry, inci}; 10 bytes).
struct EDTCrossStaff {
    uint16_t noteID = 0;       // +0
    int16_t staff = 0;         // +2 the staff the note is drawn on
    int16_t reserved4[3] = {}; // +4
};

// A beam extension of the entry's beam group ('E\x02BL' stems down, 'E\x02BH' stems up; entry detail
// {entry, inci}; 20 bytes).
struct EDTBeamExtension {
    int16_t word0 = 0;          // +0
    int16_t adjust = 0;         // +2 vertical adjustment
    int16_t word4 = 0;          // +4
    int16_t word6 = 0;          // +6
    int16_t word8 = 0;          // +8
    int16_t word10 = 0;         // +10
    int16_t word12 = 0;         // +12
    uint8_t reserved14[6] = {}; // +14
};

// A notehead alteration of one note ('E\x02cn', entry detail {entry, inci}; 20 bytes).
struct EDTNoteheadMods2012 {
    uint16_t noteID = 0;         // +0
    uint16_t percent = 0;        // +2 notehead size, percent
    int16_t nxdisp = 0;          // +4 horizontal offset
    uint32_t character = 0;      // +6 notehead character
    uint8_t reserved10[10] = {}; // +10
};

// The same record read in its 2002 layout (record version 0x7000000; 20 bytes).
struct EDTNoteheadMods2002 {
    uint16_t noteID = 0;        // +0
    uint16_t percent = 0;       // +2
    int16_t nxdisp = 0;         // +4
    uint16_t character = 0;     // +6
    uint8_t reserved8[12] = {}; // +8
};

// The oldest notehead layout ('edCN' on old hosts; 10 bytes).
struct EDTNoteheadMods {
    uint16_t noteID = 0;       // +0
    uint8_t reserved2[8] = {}; // +2
};

// An accidental alteration of one note ('E\x02Ah', entry detail {entry, inci}; 20 bytes).
struct EDTAccidentalMods2012 {
    uint16_t noteID = 0;        // +0
    int16_t word2 = 0;          // +2
    uint8_t reserved4[2] = {};  // +4
    int16_t axdisp = 0;         // +6 horizontal offset of the accidental
    uint8_t reserved8[12] = {}; // +8
};

// A tie alteration of one note ('E\x03Ts' tie start, 'E\x03Te' tie end; entry detail {entry, inci};
// 30 bytes).
struct EDTTieMods {
    uint16_t noteID = 0;        // +0
    int16_t xStart = 0;         // +2
    int16_t xEnd = 0;           // +4
    int16_t kind = 0;           // +6
    uint16_t flags = 0;         // +8 TMF_*
    uint8_t reserved10[2] = {}; // +10
    int16_t yStart = 0;         // +12
    int16_t yEnd = 0;           // +14
    int16_t codes[2] = {};      // +16
    int16_t contour[4] = {};    // +20
    uint16_t flags2 = 0;        // +28
};
constexpr uint16_t TMF_FREEZE = 0x800; // the direction is frozen
constexpr uint16_t TMF_UP = 0x1;       // the frozen direction

#pragma pack(pop)

static_assert(sizeof(EDTEntry) == 52);
static_assert(offsetof(EDTEntry, prev) == 4);
static_assert(offsetof(EDTEntry, next) == 8);
static_assert(sizeof(EDTTuplet2005) == 30);
static_assert(offsetof(EDTTuplet2005, symbolicDur) == 2);
static_assert(offsetof(EDTTuplet2005, refNum) == 4);
static_assert(offsetof(EDTTuplet2005, refDur) == 6);
static_assert(offsetof(EDTTuplet2005, tupx) == 10);
static_assert(offsetof(EDTTuplet2005, tupy) == 12);
static_assert(offsetof(EDTTuplet2005, flag) == 18);
static_assert(offsetof(EDTTuplet2005, leftHook) == 20);
static_assert(offsetof(EDTTuplet2005, rightHook) == 22);
static_assert(sizeof(EDTSecBeamBreak) == 10);
static_assert(offsetof(EDTSecBeamBreak, alwaysOne) == 9);
static_assert(sizeof(EDTChord) == 20);
static_assert(offsetof(EDTChord, word18) == 18);
static_assert(sizeof(EDTChord2010) == 20);
static_assert(offsetof(EDTChord2010, word18) == 18);
static_assert(sizeof(EDTInstDefinition) == 12);
static_assert(offsetof(EDTInstDefinition, word6) == 6);
static_assert(sizeof(EDTGeneric) == 12);
static_assert(sizeof(EDTCrossStaff) == 10);
static_assert(offsetof(EDTCrossStaff, staff) == 2);
static_assert(sizeof(EDTBeamExtension) == 20);
static_assert(offsetof(EDTBeamExtension, adjust) == 2);
static_assert(offsetof(EDTBeamExtension, word10) == 10);
static_assert(offsetof(EDTBeamExtension, word12) == 12);
static_assert(sizeof(EDTNoteheadMods2012) == 20);
static_assert(offsetof(EDTNoteheadMods2012, percent) == 2);
static_assert(offsetof(EDTNoteheadMods2012, nxdisp) == 4);
static_assert(offsetof(EDTNoteheadMods2012, character) == 6);
static_assert(sizeof(EDTNoteheadMods2002) == 20);
static_assert(offsetof(EDTNoteheadMods2002, character) == 6);
static_assert(sizeof(EDTNoteheadMods) == 10);
static_assert(sizeof(EDTAccidentalMods2012) == 20);
static_assert(offsetof(EDTAccidentalMods2012, axdisp) == 6);
static_assert(sizeof(EDTTieMods) == 30);
static_assert(offsetof(EDTTieMods, flags) == 8);
static_assert(offsetof(EDTTieMods, yStart) == 12);
static_assert(offsetof(EDTTieMods, contour) == 20);
static_assert(offsetof(EDTTieMods, flags2) == 28);
