// One pitch collected by the pitches-used and handbell charts (24 bytes).
#pragma once
#include <cstdint>

struct TPitch {
    int32_t step = 0;       // key-independent diatonic step (GetNormTCD)
    int32_t alteration = 0; // semitones
    int32_t noteheadType = 0;
    int32_t noteheadChar = 0;
    int32_t midiKey = 0;
    int32_t mark = 0; // octave doubling, used while charting
};
static_assert(sizeof(TPitch) == 24);
