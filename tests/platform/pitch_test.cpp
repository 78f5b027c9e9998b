// Music arithmetic of the host: MIDI keys of notes in every key, key signatures shown by transposing
// staves, and pitch names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "framesfixture.h"
#include "music/keysignature.h"
#include "music/pitch.h"

namespace {

int Mod(int a, int b) {
    return ((a % b) + b) % b;
}

// The key's tonic as the suite computes it: sharps x 4, plus 5 in minor, modulo 7.
int Keysig2dint(int sharps, bool minor) {
    return Mod(sharps * 4 + (minor ? 5 : 0), 7);
}

// An independent model: the tonic's pitch from the circle of fifths, then the scale of the mode.
int ModelMidi(int sharps, bool minor, int level, int alteration) {
    static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
    static const int naturalMinor[7] = {0, 2, 3, 5, 7, 8, 10};
    int step = Keysig2dint(sharps, minor);
    int majorTonicClass = Mod(7 * sharps, 12);
    int tonicClass = minor ? Mod(majorTonicClass - 3, 12) : majorTonicClass;
    int letter = major[step];
    int accidental = Mod(tonicClass - letter + 6, 12) - 6;
    int tonic = 60 + letter + accidental;
    const int* scale = minor ? naturalMinor : major;
    return tonic + 12 * (level >= 0 ? level / 7 : -((-level + 6) / 7)) + scale[Mod(level, 7)] + alteration;
}

int Midi(int level, int alteration, int key) {
    EXNOTE note;
    note.harmLev = int16_t(level);
    note.harmAlt = int16_t(alteration);
    return FX_NoteToMidi(&note, key, FX_VERSION);
}

TEST(Pitch, NoteToMidiAgreesWithTheKeyArithmeticInEveryKey) {
    for (int sharps = -7; sharps <= 7; ++sharps) {
        for (bool minor : {false, true}) {
            int key = host::music::encodeKey(sharps, minor);
            for (int level = -14; level <= 14; ++level) {
                for (int alteration = -2; alteration <= 2; ++alteration) {
                    int midi = Midi(level, alteration, key);
                    ASSERT_EQ(midi, ModelMidi(sharps, minor, level, alteration))
                        << sharps << (minor ? " minor" : " major") << " level " << level << " alt "
                        << alteration;
                    // The suite's view: the same pitch as step level + keysig2dint in C major, altered by
                    // what the key signature puts on that step.
                    int t = level + Keysig2dint(sharps, minor);
                    int keyAlt = Midi(level, 0, key) - Midi(t, 0, 0);
                    ASSERT_TRUE(keyAlt >= -1 && keyAlt <= 1);
                    ASSERT_EQ(midi, Midi(t, alteration + keyAlt, 0));
                }
            }
        }
    }
}

TEST(Pitch, KeyWordsInEveryForm) {
    struct {
        int key;
        int level, alteration, midi;
    } cases[] = {
        {0, 0, 0, 60},      {1, 0, 0, 67},      {0x00FF, 0, 0, 65}, {-1, 0, 0, 65}, // F major as a plain -1
        {0x0100, 0, 0, 69}, {0x0101, 0, 0, 64}, {0x01FE, 0, 0, 67},                 // A, E and G minor
        {0x00FE, 6, 0, 81}, {7, 6, 0, 72},      {-7, 0, 0, 59},     {0xC003, 2, 1, 65}, // non-standard: C
    };
    for (const auto& c : cases)
        EXPECT_EQ(Midi(c.level, c.alteration, c.key), c.midi) << std::hex << c.key;
    EXPECT_EQ(FX_NoteToMidi(nullptr, 0, FX_VERSION), 0);
    EXPECT_EQ(Midi(32000, 0, 0), 32767); // far outside MIDI, saturated rather than wrapped
}

// A note re-expressed in another key sounds as before and keeps its spelling: the same diatonic
// step, and back in its own key it is the note it was.
TEST(Pitch, LevelsMoveToAnotherKeyAtTheirPitch) {
    std::vector<int> keys;
    for (int sharps = -7; sharps <= 7; ++sharps)
        for (bool minor : {false, true})
            keys.push_back(host::music::encodeKey(sharps, minor));
    keys.push_back(0xC003); // non-standard: C
    for (int from : keys)
        for (int to : keys)
            for (int level = -9; level <= 9; ++level)
                for (int alteration = -2; alteration <= 2; ++alteration) {
                    int l = level, a = alteration;
                    host::music::levelToKey(&l, &a, from, to);
                    ASSERT_EQ(Midi(l, a, to), Midi(level, alteration, from))
                        << from << " to " << to << " level " << level << " alt " << alteration;
                    ASSERT_EQ(host::music::levelToStep(l, to), host::music::levelToStep(level, from));
                    host::music::levelToKey(&l, &a, to, from);
                    ASSERT_EQ(std::make_pair(l, a), std::make_pair(level, alteration));
                }
    int level = 2, alteration = 0; // E4 in C
    host::music::levelToKey(&level, &alteration, 0, 1);
    EXPECT_EQ(std::make_pair(level, alteration), std::make_pair(-2, 0)) << "E4 in G";
    level = 3; // F4 in C: F natural in G
    alteration = 0;
    host::music::levelToKey(&level, &alteration, 0, 1);
    EXPECT_EQ(std::make_pair(level, alteration), std::make_pair(-1, -1));
}

TEST(Pitch, NamesRoundTripAndParse) {
    char buffer[16];
    for (int midi = 0; midi <= 127; ++midi) {
        for (int16_t style : {1, 2}) {
            ASSERT_TRUE(FX_MidiNoteToString(int16_t(midi), buffer, sizeof buffer, style, FX_VERSION));
            EXPECT_EQ(FX_StringToMidiNote(buffer, FX_VERSION), midi) << buffer;
        }
    }
    struct {
        const char* text;
        int midi;
    } cases[] = {{"C4", 60},   {"c4", 60},  {"C#5", 73}, {"Bb3", 58}, {"G", 67},    {" A4 ", 69},
                 {"Cbb4", 58}, {"Fx4", 67}, {"C-1", 0},  {"G9", 127}, {"A9", 0},    {"H4", 0},
                 {"", 0},      {"4C", 0},   {"C4x", 0},  {"C 4", 0},  {"C12345", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FX_StringToMidiNote(c.text, FX_VERSION), c.midi) << c.text;
    EXPECT_EQ(FX_StringToMidiNote(nullptr, FX_VERSION), 0);
    EXPECT_EQ(FX_StringToMidiNote(std::string(300, ' ').append("C4").c_str(), FX_VERSION), 0);

    struct {
        int midi, style;
        const char* text;
    } names[] = {{61, 1, "C#4"}, {61, 2, "Db4"}, {61, 0, "61"}, {0, 1, "C-1"}, {70, 2, "Bb4"}};
    for (const auto& n : names) {
        ASSERT_TRUE(
            FX_MidiNoteToString(int16_t(n.midi), buffer, sizeof buffer, int16_t(n.style), FX_VERSION));
        EXPECT_STREQ(buffer, n.text);
    }
    char small[3] = {'x', 'x', 'x'};
    EXPECT_FALSE(FX_MidiNoteToString(61, small, 3, 1, FX_VERSION)); // cut, still terminated
    EXPECT_STREQ(small, "C#");
    EXPECT_FALSE(FX_MidiNoteToString(61, small, 0, 1, FX_VERSION));
}

using KeySignatures = FramesStore;

TEST_F(KeySignatures, TransposingStavesDisplayTheirKey) {
    const uint16_t kClarinetBb = 0x42; // key offset +2, up one step
    const uint16_t kHornF = 0x1C1;     // key offset +1 (sharp), up four steps
    const uint16_t kChromatic = 0x2001;
    struct {
        int concert;
        uint16_t transposition;
        int shown;
        bool minor = false;
    } cases[] = {
        {0, kClarinetBb, 2},
        {-2, kClarinetBb, 0},
        {5, kClarinetBb, 7},
        {6, kClarinetBb, -4},
        {-7, kClarinetBb, -5},
        {0x0100, kClarinetBb, 2, true}, // minor kept
        {0, kHornF, 1},
        {3, kChromatic, 3},
        {4, 0, 4},
        {6, kClarinetBb | 0x4000, 8}, // the word keeps the key it computes
    };
    MakeScore(1, 1);
    for (const auto& c : cases) {
        EDTMeasureSpec2014 spec;
        spec.key = uint16_t(c.concert);
        spec.beats = 4;
        spec.beatDuration = 1024;
        host::Bytes image(sizeof spec);
        std::memcpy(image.data(), &spec, sizeof spec);
        host::TheStore().Put(host::TAG_MEASURE_SPEC, {1, 0, 0}, image);
        SetTransposition(1, c.transposition);
        EXPECT_EQ(FX_GetKeySig(1, 1, 0, nullptr, FX_VERSION), int16_t(uint16_t(c.concert)));
        EXPECT_EQ(FX_GetKeySig(1, 0, 1, nullptr, FX_VERSION), int16_t(uint16_t(c.concert))); // the score
        EXPECT_EQ(FX_GetKeySig(1, 1, 1, nullptr, FX_VERSION),
                  int16_t(host::music::encodeKey(c.shown, c.minor)))
            << c.concert << " " << std::hex << c.transposition;
    }
    EXPECT_EQ(FX_GetKeySig(9, 1, 0, nullptr, FX_VERSION), 0); // no such measure: C major
}

} // namespace
