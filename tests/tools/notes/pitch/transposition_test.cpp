// Interval arithmetic on spelled pitches, against the host's own pitch of a note in every key.
#include "freshstore.h"

#include "fxbinding.h"
#include "staffpositions.h"
#include "transposition.h"

namespace {

TEST(Transposition, IntervalTexts) {
    struct Case {
        const char* text;
        int step, alt, units;
        bool ok;
        int toStep, toAlt;
    };
    const Case cases[] = {
        {"+maj3", 0, 0, 1, true, 2, 0},   // C to E
        {"-maj3", 0, 0, 1, true, -2, -1}, // C to the A flat below
        {"+aug4", 3, 0, 1, true, 6, 0},   // F to B
        {"+4", 3, 0, 1, true, 6, -1},     // F to B flat
        {"+dia3", 0, 1, 1, true, 2, 1},   // C sharp to E sharp: the alteration stays
        {"+min7", 0, 0, 1, true, 6, -1},
        {"-5", 0, 0, 1, true, -4, 0},
        {"+10", 0, 0, 1, true, 9, 0},     // major tenth
        {"-min10", 0, 0, 1, true, -9, 0}, // A below, an octave and a minor third
        {"+8", 1, -1, 1, true, 8, -1},
        {"-aug1", 0, 0, 1, true, 0, -1}, // a unison takes its sign from the minus
        {"aug1", 0, 0, 1, true, 0, 1},
        {"+dim5", 6, 0, 1, true, 10, 0}, // B to F
        {"maj5", 0, 0, 1, false, 0, 0},
        {"min4", 0, 0, 1, false, 0, 0},
        {"majmin3", 0, 0, 1, false, 0, 0},
        {"dia0", 0, 0, 1, false, 0, 0},
        {"", 0, 0, 1, false, 0, 0},
        {"maj", 0, 0, 1, false, 0, 0},
        {"+99999", 0, 0, 1, false, 0, 0},
        // Quarter-tone units: two per semitone.
        {"+dim7", 0, 0, 2, true, 5, 0},    // C to A: B double flat is respelled onto A
        {"+maj3", 0, 1, 2, true, 2, 1},    // C quarter-sharp to E quarter-sharp
        {"+aug3", 0, 2, 2, true, 3, 2},    // C sharp + aug3 = E double sharp, respelled F sharp
        {"-dim4", 0, -3, 2, true, -3, -1}, // C three quarters flat to G quarter-flat
        // A 4-bit alteration 8 reads as -8; the respelling settles instead of cycling.
        {"+aug9", 20, 8, 2, true, 27, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " from " << c.step << "/" << c.alt << " u" << c.units);
        int step = c.step, alt = c.alt;
        EXPECT_EQ(iTranspose(step, alt, c.text, false, c.units), c.ok);
        if (c.ok) {
            EXPECT_EQ(step, c.toStep);
            EXPECT_EQ(alt, c.toAlt);
        } else {
            EXPECT_EQ(step, c.step);
            EXPECT_EQ(alt, c.alt > 7 ? c.alt - 16 : c.alt);
        }
    }
}

TEST(Transposition, NormaliseBringsTheStepIntoOneOctave) {
    int step = 5, alt = 0;
    ASSERT_TRUE(iTranspose(step, alt, "+maj3", true, 1)); // A to C sharp
    EXPECT_EQ(step, 0);
    EXPECT_EQ(alt, 1);
    step = 0, alt = 0;
    ASSERT_TRUE(iTranspose(step, alt, "-min2", true, 1)); // C to the B below
    EXPECT_EQ(step, 6);
    EXPECT_EQ(alt, 0);
}

TEST(Transposition, MinorKeysCountTheirLevelsFromTheTonic) {
    const short aMinor = 0x100;
    struct Case {
        int level;
        const char* text;
        int toLevel, toAlt;
    } const cases[] = {
        {0, "+maj3", 2, 1}, // A to C sharp
        {2, "+maj3", 4, 0}, // C to E
        {4, "+min3", 6, 0}, // E to G
        {0, "+maj6", 5, 1}, // A to F sharp
        {0, "+dia3", 2, 0}, // A to C, the alteration kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << c.text);
        int step = c.level, alt = 0;
        ASSERT_TRUE(iTranspose(step, alt, c.text, false, 1, aMinor));
        EXPECT_EQ(step, c.toLevel);
        EXPECT_EQ(alt, c.toAlt);
    }
    EXPECT_EQ(ChromaticPitch(2, 0, aMinor) - ChromaticPitch(0, 0, aMinor), 3);
    EXPECT_EQ(ChromaticPitch(2, 0) - ChromaticPitch(0, 0), 4);
    EXPECT_EQ(ChromaticPitch(-1, 0), -1);
    EXPECT_EQ(ChromaticPitch(7, -1), 11);
}

TEST(Transposition, EditableKeys) {
    EXPECT_FALSE(IsEditableKey(0));
    EXPECT_FALSE(IsEditableKey(0x0103)); // F sharp minor
    EXPECT_FALSE(IsEditableKey(short(0x01FE)));
    EXPECT_TRUE(IsEditableKey(0x0200)); // a linear key of another mode
    EXPECT_TRUE(IsEditableKey(short(0x4000)));
}

using TranspositionInKeys = FreshStore;

int Sounding(int level, int alt, int key) {
    EXNOTE note;
    note.harmLev = int16_t(level);
    note.harmAlt = int16_t(alt);
    note.flags = NF_CREATED;
    return pdk::FX_NoteToMidi(&note, key, FX_VERSION);
}

// In every key the host knows, the sounding pitch moves by the interval's semitones and the
// letter by its number.
TEST_F(TranspositionInKeys, SoundAndLetterMoveByTheInterval) {
    struct Interval {
        const char* text;
        int steps, semitones;
    } const intervals[] = {
        {"+maj3", 2, 4}, {"-maj3", -2, -4}, {"+min3", 2, 3},   {"+4", 3, 5},     {"+aug4", 3, 6},
        {"-5", -4, -7},  {"+dim5", 4, 6},   {"+min6", 5, 8},   {"+maj7", 6, 11}, {"-min7", -6, -10},
        {"+8", 7, 12},   {"+maj9", 8, 14},  {"-dim4", -3, -4}, {"aug1", 0, 1},   {"-min2", -1, -1},
    };
    std::vector<int> keys = {0x4000, 0xC005}; // non-standard keys
    for (int sharps = -7; sharps <= 7; ++sharps)
        for (int minor = 0; minor <= 1; ++minor)
            keys.push_back((minor << 8) | (sharps & 0xFF));
    for (int key : keys) {
        for (int level = -7; level <= 7; ++level) {
            for (int alt = -1; alt <= 1; ++alt) {
                for (const auto& iv : intervals) {
                    SCOPED_TRACE(testing::Message()
                                 << "key " << key << " level " << level << " alt " << alt << " " << iv.text);
                    int step = level, a = alt;
                    ASSERT_TRUE(iTranspose(step, a, iv.text, false, 1, short(key)));
                    EXPECT_EQ(step - level, iv.steps);
                    EXPECT_EQ(Sounding(step, a, key) - Sounding(level, alt, key), iv.semitones);
                }
            }
        }
    }
}

} // namespace
