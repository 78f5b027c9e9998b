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

// The document's music characters ('pfmc', global {0}, 320 bytes): the characters the host draws
// its symbols with, as 32-bit codes. Only the accidentals are named. The values given are the ones
// of a new document, whose music font is the host's default one; the other characters are kept
// as bytes.
#pragma pack(push, 1)
struct EDTMusicCharacterPrefs {
    uint8_t bytes0[88] = {};
    uint32_t natural = 110;     // +88
    uint32_t flat = 98;         // +92
    uint32_t sharp = 35;        // +96
    uint32_t doubleFlat = 186;  // +100
    uint32_t doubleSharp = 220; // +104
    uint8_t rest108[212] = {};
};
#pragma pack(pop)
static_assert(sizeof(EDTMusicCharacterPrefs) == 320);
static_assert(offsetof(EDTMusicCharacterPrefs, natural) == 88);
static_assert(offsetof(EDTMusicCharacterPrefs, doubleSharp) == 104);

constexpr uint32_t TAG_MUSIC_CHARACTERS =
    (uint32_t('p') << 24) | (uint32_t('f') << 16) | (uint32_t('m') << 8) | 'c';
