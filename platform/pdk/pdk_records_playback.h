// The host's playback records: the document's playback preferences and the tempo elements placed
// in measures.
#pragma once
#include <cstddef>
#include <cstdint>
#include "pdk_types.h"

#pragma pack(push, 1)

// Playback preferences ('pfPL', global id 0; 14 bytes). The default tempo in quarter notes per
// minute is tempoValue x 1024 / tempoDivisor.
struct EDTPlaybackPrefs {
    int16_t tempoDivisor = 0;   // +0
    int16_t tempoValue = 0;     // +2
    uint8_t reserved4[10] = {}; // +4
};

// A tempo element of a measure ('otAC', other {measure, inci}; 12 bytes). Absolute: `value` and
// `unit` give the tempo; relative (TEF_RELATIVE): `value` is thousandths of the tempo in force.
struct EDTTempoElement {
    int32_t edu = 0;    // +0 position in the measure
    int32_t value = 0;  // +4
    int16_t unit = 0;   // +8
    uint16_t flags = 0; // +10 TEF_*
};

// A MIDI event the host plays at a point of a staff's measure ('dtME', detail {staff, measure, inci};
// 10 bytes; a list: deleting one moves the later ones down).
struct EDTMidiExpression {
    int32_t edu = 0;    // +0 position in the measure
    int16_t status = 0; // +4 MIDI status: 0xE0 pitch bend, 0xB0 control change
    int16_t data1 = 0;  // +6 bend: low 7 bits; control change: controller number
    int16_t data2 = 0;  // +8 bend: high 7 bits; control change: value
};

#pragma pack(pop)

static_assert(sizeof(EDTPlaybackPrefs) == 14);
static_assert(offsetof(EDTPlaybackPrefs, tempoDivisor) == 0);
static_assert(offsetof(EDTPlaybackPrefs, tempoValue) == 2);
static_assert(sizeof(EDTTempoElement) == 12);
static_assert(offsetof(EDTTempoElement, edu) == 0);
static_assert(offsetof(EDTTempoElement, value) == 4);
static_assert(offsetof(EDTTempoElement, unit) == 8);
static_assert(offsetof(EDTTempoElement, flags) == 10);

static_assert(sizeof(EDTMidiExpression) == 10);
static_assert(offsetof(EDTMidiExpression, edu) == 0);
static_assert(offsetof(EDTMidiExpression, status) == 4);
static_assert(offsetof(EDTMidiExpression, data1) == 6);
static_assert(offsetof(EDTMidiExpression, data2) == 8);

constexpr EXTAG TAG_PLAYBACKPREFS = MAKETAG('p', 'f', 'P', 'L');
constexpr EXTAG TAG_TEMPOELEMENT = MAKETAG('o', 't', 'A', 'C');
constexpr EXTAG TAG_MIDIEXPRESSION = MAKETAG('d', 't', 'M', 'E');

constexpr uint16_t TEF_RELATIVE = 0x0001; // the value scales the tempo in force
