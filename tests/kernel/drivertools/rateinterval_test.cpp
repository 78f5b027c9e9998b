// Pitch-class and step distances, the rating of spelled intervals and the key-mode tests.
#include <gtest/gtest.h>

#include "rateinterval.h"

namespace {

TEST(RateInterval, DistancesWrapIntoTheirRange) {
    struct {
        int a, b, pitch, steps;
    } const cases[] = {
        {1, 11, 2, 4}, {-1, 0, 11, 6}, {0, 0, 0, 0}, {25, 1, 0, 3}, {-13, 13, 10, 2}, {5, 40, 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dPitch(c.a, c.b), c.pitch) << c.a << " " << c.b;
        EXPECT_EQ(dSteps(c.a, c.b), c.steps) << c.a << " " << c.b;
    }
}

EXNOTE Note(int level) {
    EXNOTE n;
    n.harmLev = int16_t(level);
    return n;
}

TEST(RateInterval, RatesSpellingAgainstSound) {
    struct {
        int levelA, midiA, levelB, midiB, rating;
    } const cases[] = {
        {2, 64, 0, 60, 1},  // E over C: major third
        {3, 64, 0, 60, 0},  // F flat over C: diminished fourth
        {0, 60, 0, 60, 1},  // unison
        {0, 61, 0, 60, 0},  // augmented unison
        {1, 59, 0, 60, -1}, // spelled a step up, sounding a step down
        {1, 60, 0, 60, -1}, // spelled a step up, sounding the same
        {3, 66, 0, 60, 1},  // augmented fourth
        {4, 67, 0, 60, 1},  // fifth: inverted to a fourth
        {4, 68, 0, 60, 0},  // augmented fifth
        {6, 71, 0, 60, 1},  // major seventh: inverted to a minor second
        {0, 60, 2, 64, 1},  // downward major third
        {7, 72, 0, 60, 1},  // octave
    };
    for (const auto& c : cases)
        EXPECT_EQ(RateInterval(Note(c.levelA), c.midiA, Note(c.levelB), c.midiB), c.rating)
            << c.levelA << "/" << c.midiA << " against " << c.levelB << "/" << c.midiB;
}

TEST(RateInterval, PredefinedKeysAreLinearMajorOrMinor) {
    struct {
        uint16_t key;
        int mode;
        bool predefined;
    } const cases[] = {
        {0x0000, 0, true},   {0x0003, 0, true},    {0x00FD, 0, true},
        {0x01FE, 1, true},   {0x0200, 2, false},   {0x3F00, 63, false},
        {0x4000, 64, false}, {0x8001, 128, false}, {0xC000, 192, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetLinearKeyMode(short(c.key)), c.mode) << std::hex << c.key;
        EXPECT_EQ(IsPredefinedKey(short(c.key)), c.predefined) << std::hex << c.key;
    }
}

} // namespace
