// The host's specification records of measures, staves and staff systems, in every layout the kit
// hands out. The host keeps one record per key and renders each layout from it, so a field written
// through one layout reads back through another. Fields without a meaning of their own are words
// named after their offset.
#pragma once
#include <cstddef>
#include <cstdint>
#include "pdk_types.h"

#pragma pack(push, 1)

// Measure specification, current layout ('SOMS' {measure, 0}, 30 bytes).
struct EDTMeasureSpec2014 {
    int16_t width = 0;        // +0 EVPU
    uint16_t key = 0;         // +2 key signature: signed count of sharps or flats low, mode high
    int16_t word4 = 0;        // +4
    int16_t word6 = 0;        // +6
    int16_t beats = 0;        // +8
    int16_t beatDuration = 0; // +10 EDU
    uint16_t flags = 0;       // +12 MS_* (low three bits: spacing mode)
    uint16_t flags2 = 0;      // +14 MS2_*
    int16_t word16 = 0;       // +16
    int16_t word18 = 0;       // +18
    uint16_t word20 = 0;      // +20
    int16_t word22 = 0;       // +22
    int16_t word24 = 0;       // +24
    int16_t word26 = 0;       // +26
    int16_t word28 = 0;       // +28
};

// Measure specification, 2005 layout (26 bytes, version 0xA000000): the 2014 layout without +4..+7.
struct EDTMeasureSpec2005 {
    int16_t width = 0;        // +0
    uint16_t key = 0;         // +2
    int16_t beats = 0;        // +4
    int16_t beatDuration = 0; // +6
    uint16_t flags = 0;       // +8 MS_*
    uint16_t flags2 = 0;      // +10 MS2_*
    int16_t word12 = 0;       // +12 (2014: +16)
    int16_t word14 = 0;       // +14 (2014: +18)
    uint16_t word16 = 0;      // +16 (2014: +20)
    int16_t word18 = 0;       // +18 (2014: +22)
    int16_t word20 = 0;       // +20 (2014: +24)
    int16_t word22 = 0;       // +22 (2014: +26)
    int16_t word24 = 0;       // +24 (2014: +28)
};

// Measure specification, oldest layout (24 bytes, version 0x5000000): the 2005 layout without its last word.
struct EDTMeasureSpec {
    int16_t width = 0;        // +0
    uint16_t key = 0;         // +2
    int16_t beats = 0;        // +4
    int16_t beatDuration = 0; // +6
    uint16_t flags = 0;       // +8 MS_*
    uint16_t flags2 = 0;      // +10 MS2_*
    int16_t word12 = 0;       // +12
    int16_t word14 = 0;       // +14
    uint16_t word16 = 0;      // +16
    int16_t word18 = 0;       // +18
    int16_t word20 = 0;       // +20
    int16_t word22 = 0;       // +22
};

// Bits of the measure specification's first flag word.
constexpr uint16_t MS_SPACING_MODE = 0x0007;
constexpr uint16_t MS_TIME_BITS = 0x00C0; // either set: not a plain time signature
constexpr uint16_t MS_HAS_SMART_SHAPES = 0x2000;
// Bits of its second flag word.
constexpr uint16_t MS2_REPEAT_END = 0x0004;
constexpr uint16_t MS2_REPEAT_START = 0x0008;
constexpr uint16_t MS2_BARLINE = 0x00F0;
constexpr uint16_t MS2_HAS_EXPRESSIONS = 0x4000;

// Staff specification ('SOIS' {staff, 0}; 'SOSC' {staff, measure, EDU} is the specification in effect
// there). Its three layouts share their first 46 bytes and differ in the length of the rest.
template <int Size> struct EDTStaffSpecLayout {
    int16_t word0 = 0;              // +0
    int16_t word2 = 0;              // +2
    int16_t word4 = 0;              // +4
    int16_t word6 = 0;              // +6
    int16_t word8 = 0;              // +8
    uint16_t flags = 0;             // +10 SS_*
    int16_t word12 = 0;             // +12
    uint16_t lineFlags = 0;         // +14 bit 0: custom staff lines in lineMask
    uint32_t lineMask = 0;          // +16 one bit per line of a custom staff
    uint16_t transposition = 0;     // +20 transposition word
    uint16_t flags22 = 0;           // +22
    int16_t word24 = 0;             // +24
    int16_t word26 = 0;             // +26
    int16_t word28 = 0;             // +28
    int16_t fullName = 0;           // +30 text block of the full name (0 = none)
    int16_t abbrevName = 0;         // +32 text block of the abbreviated name (0 = none)
    int16_t word34 = 0;             // +34
    int16_t word36 = 0;             // +36
    int16_t word38 = 0;             // +38
    int16_t word40 = 0;             // +40
    int16_t word42 = 0;             // +42
    uint16_t hideFlags = 0;         // +44 SS44_*
    uint8_t rest46[Size - 46] = {}; // +46
};
using EDTStaffSpec2014 = EDTStaffSpecLayout<136>; // current layout
using EDTStaffSpec2003 = EDTStaffSpecLayout<102>; // version 0xE010000
using EDTStaffSpec = EDTStaffSpecLayout<66>;      // old layout, version 0x5000000

constexpr uint16_t SS_PERCUSSION_MAP = 0x2000;
constexpr uint16_t SS44_HIDDEN = 0xC000;

// Staff-system specification ('SOSS' {system, 0}, 28 bytes); the old layout is its first 24 bytes.
struct EDTStaffSystemSpec2005 {
    int16_t word0 = 0;        // +0
    int16_t leftMargin = 0;   // +2
    int16_t rightMargin = 0;  // +4
    int16_t word6 = 0;        // +6
    int16_t firstMeasure = 0; // +8
    uint16_t flags = 0;       // +10
    int16_t nextMeasure = 0;  // +12 first measure of the next system
    int32_t horzFactor = 0;   // +14 horizontal factor (a percentage, possibly kept in the high half)
    int16_t percent = 0;      // +18
    int16_t word20 = 0;       // +20
    int16_t word22 = 0;       // +22
    int16_t word24 = 0;       // +24
    int16_t word26 = 0;       // +26
};

struct EDTStaffSystemSpec {
    int16_t word0 = 0;        // +0
    int16_t leftMargin = 0;   // +2
    int16_t rightMargin = 0;  // +4
    int16_t word6 = 0;        // +6
    int16_t firstMeasure = 0; // +8
    uint16_t flags = 0;       // +10
    int16_t nextMeasure = 0;  // +12
    int32_t horzFactor = 0;   // +14
    int16_t percent = 0;      // +18
    int16_t word20 = 0;       // +20
    int16_t word22 = 0;       // +22
};

#pragma pack(pop)

static_assert(sizeof(EDTMeasureSpec2014) == 30);
static_assert(offsetof(EDTMeasureSpec2014, width) == 0);
static_assert(offsetof(EDTMeasureSpec2014, key) == 2);
static_assert(offsetof(EDTMeasureSpec2014, beats) == 8);
static_assert(offsetof(EDTMeasureSpec2014, beatDuration) == 10);
static_assert(offsetof(EDTMeasureSpec2014, flags) == 12);
static_assert(offsetof(EDTMeasureSpec2014, flags2) == 14);
static_assert(offsetof(EDTMeasureSpec2014, word20) == 20);
static_assert(offsetof(EDTMeasureSpec2014, word26) == 26);
static_assert(sizeof(EDTMeasureSpec2005) == 26);
static_assert(offsetof(EDTMeasureSpec2005, flags2) == 10);
static_assert(sizeof(EDTMeasureSpec) == 24);
static_assert(offsetof(EDTMeasureSpec, beatDuration) == 6);
static_assert(offsetof(EDTMeasureSpec, flags) == 8);

static_assert(sizeof(EDTStaffSpec2014) == 136);
static_assert(offsetof(EDTStaffSpec2014, flags) == 10);
static_assert(offsetof(EDTStaffSpec2014, lineFlags) == 14);
static_assert(offsetof(EDTStaffSpec2014, lineMask) == 16);
static_assert(offsetof(EDTStaffSpec2014, transposition) == 20);
static_assert(offsetof(EDTStaffSpec2014, word24) == 24);
static_assert(offsetof(EDTStaffSpec2014, fullName) == 30);
static_assert(offsetof(EDTStaffSpec2014, abbrevName) == 32);
static_assert(offsetof(EDTStaffSpec2014, hideFlags) == 44);
static_assert(sizeof(EDTStaffSpec2003) == 102);
static_assert(sizeof(EDTStaffSpec) == 66);
static_assert(offsetof(EDTStaffSpec, fullName) == 30);
static_assert(offsetof(EDTStaffSpec, abbrevName) == 32);

static_assert(sizeof(EDTStaffSystemSpec2005) == 28);
static_assert(offsetof(EDTStaffSystemSpec2005, leftMargin) == 2);
static_assert(offsetof(EDTStaffSystemSpec2005, firstMeasure) == 8);
static_assert(offsetof(EDTStaffSystemSpec2005, flags) == 10);
static_assert(offsetof(EDTStaffSystemSpec2005, nextMeasure) == 12);
static_assert(offsetof(EDTStaffSystemSpec2005, horzFactor) == 14);
static_assert(offsetof(EDTStaffSystemSpec2005, percent) == 18);
static_assert(offsetof(EDTStaffSystemSpec2005, word20) == 20);
static_assert(sizeof(EDTStaffSystemSpec) == 24);
