// The host's general preferences ('pfgp', global {0}), current layout (66 bytes) and the older one
// (64 bytes, version 0xC020000). Fields no caller reads are kept as bytes.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
template <int Size> struct EDTGeneralPrefsLayout {
    uint8_t bytes0[38] = {};
    int16_t pitchNames = 0;   // +38 nonzero: pitches are shown as names
    int16_t middleCShift = 0; // +40 semitones from the usual middle-C octave (a multiple of 12)
    uint8_t rest42[Size - 42] = {};
};
#pragma pack(pop)

using EDTGeneralPrefs2008 = EDTGeneralPrefsLayout<66>;
using EDTGeneralPrefs = EDTGeneralPrefsLayout<64>;
static_assert(sizeof(EDTGeneralPrefs2008) == 66);
static_assert(sizeof(EDTGeneralPrefs) == 64);
static_assert(offsetof(EDTGeneralPrefs2008, pitchNames) == 38);
static_assert(offsetof(EDTGeneralPrefs2008, middleCShift) == 40);

constexpr uint32_t TAG_GENERAL_PREFS =
    (uint32_t('p') << 24) | (uint32_t('f') << 16) | (uint32_t('g') << 8) | 'p';
constexpr uint32_t FX_VERSION_GENERAL_PREFS_OLD = 0xC020000;
