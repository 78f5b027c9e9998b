// Transposition words, key offsets, diatonic transposition and pitch texts.
#include "fxutilpitch.h"

#include "freshstore.h"
#include "fxgeneric.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A step counts diatonic steps from middle C, seven to the octave, and alt is the change in
// semitones from the natural note. F#3 is therefore step 3 - 7 = -4 with alt 1.
struct Pitch {
    short step, alt;
};

// The pitch format lives in globals that outlast a test, and tests here change it through
// FXUtilSetPitchFormatting. Setting it before and resetting it after each test keeps one test's
// choice from reaching the next.
struct PitchFormat : FreshStore {
    void SetUp() override {
        FreshStore::SetUp();
        sUsePitchNames = 1;
        sMiddleCRef = 4;
    }
    void TearDown() override {
        sUsePitchNames = 0;
        sMiddleCRef = 4;
        FreshStore::TearDown();
    }
};

// Division rounds down, so the remainder is never negative for a positive divisor: -8 is -2 * 7 +
// 6. A zero divisor is allowed: the modulo returns a itself, and the quotient is 0 for 5 and -1
// for -5.
TEST(FxUtilPitch, FloorDivisionAndModulo) {
    struct Case {
        short a, b, mod, div;
    };
    for (const Case c : {Case{-1, 7, 6, -1}, Case{-7, 7, 0, -1}, Case{-8, 7, 6, -2}, Case{13, 7, 6, 1},
                         Case{0, 7, 0, 0}, Case{5, 0, 5, 0}, Case{-5, 0, -5, -1}}) {
        EXPECT_EQ(UtilShortMod(c.a, c.b), c.mod) << c.a << "," << c.b;
        EXPECT_EQ(UtilShortDiv(c.a, c.b), c.div) << c.a << "," << c.b;
    }
}

TEST(FxUtilPitch, WordDecoders) {
    // The low byte is the signed step count, 0xFD being -3, and the four bits above it are the
    // signed alteration, 0xE being -2. The bit 0x2000 marks the chromatic form.
    const short chromatic = short(0x2000 | (0xE << 8) | 0xFD); // 3 steps down, alteration -2
    EXPECT_TRUE(IsChromTrans(chromatic));
    EXPECT_EQ(GetChromDia(chromatic), -3);
    EXPECT_EQ(GetChromAlt(chromatic), -2);
    // Both fields are six bits wide and signed, so 0x3E is 62 - 64 = -2. The offset sits in the
    // low six bits and the adjustment above it.
    const short key = short((0x3E << 6) | 0x3E); // adjustment -2, offset -2
    EXPECT_FALSE(IsChromTrans(key));
    EXPECT_EQ(GetKeySigOffset(key), -2);
    EXPECT_EQ(GetIntAdj(key), -2);
    // In a linear key word the high byte is the mode and the low byte the signed number of sharps
    // or flats. A word that is not linear gives mode -1 and comes back whole as its alteration.
    EXPECT_TRUE(IsLinearKey(0x01FE));
    EXPECT_EQ(GetKeyMode(0x01FE), 1);
    EXPECT_EQ(GetKeyAlteration(0x01FE), -2);
    EXPECT_FALSE(IsLinearKey(short(0x4003)));
    EXPECT_EQ(GetKeyMode(short(0x4003)), -1);
    EXPECT_EQ(GetKeyAlteration(short(0x4003)), 0x4003);
}

TEST(FxUtilPitch, KeyOffsets) {
    struct Case {
        short key;
        short step, alt, mode, result;
    };
    // The tonic step is that of the major key with the same signature: two sharps are two fifths
    // up, 2 * 4 = 8, which is step 1 modulo 7. In minor the mode offset is 5, or -2 where 5 would
    // pass the octave: 1 + 5 = 6 stays, but 4 + 5 = 9 becomes 4 - 2 = 2. Modes above 1 are
    // refused.
    const Case cases[] = {
        {0x01FE, 6, -1, -2, 0}, // G minor: B flat major's tonic, two steps down
        {0x0000, 0, 0, 0, 0},
        {0x0100, 0, 0, 5, 0},
        {0x0002, 1, 0, 0, 0},
        {0x0102, 1, 0, 5, 0},
        {0x0006, 3, 1, 0, 0},
        {0x01FB, 1, -1, 5, 0},
        {0x0101, 4, 0, -2, 0},
        {0x0200, 0, 0, 0, FXUTIL_BAD_FORMAT},
        {short(0x8001), 0, 0, 0, FXUTIL_BAD_FORMAT},
    };
    for (const auto& c : cases) {
        tKeySigOffsets k;
        ASSERT_EQ(KeySigToOffsets(c.key, &k), c.result) << std::hex << c.key;
        if (c.result) continue;
        EXPECT_EQ(k.tonicStep, c.step) << std::hex << c.key;
        EXPECT_EQ(k.tonicAlteration, c.alt) << std::hex << c.key;
        EXPECT_EQ(k.modeOffset, c.mode) << std::hex << c.key;
    }
}

TEST(FxUtilPitch, TransposeAndInvert) {
    struct Case {
        Pitch from;
        tInterval by;
        Pitch to;
    };
    // An interval is spelled like the pitch it reaches from middle C, so its alteration is 0 for
    // major and perfect intervals upwards. Downwards, -1 step alone is one semitone, C to B, and a
    // major second down needs {-1, -1}. E plus {2, 0} is 4 + 4 = 8 semitones; step 4 is natural at
    // 7, hence alteration 1.
    const Case cases[] = {
        {{2, 0}, {2, 0}, {4, 1}},                                // E up a major third: G sharp
        {{3, 0}, {3, 0}, {6, -1}},                               // F up a fourth: B flat
        {{0, 0}, {4, 0}, {4, 0}},                                // C up a fifth
        {{6, 0}, {1, 0}, {7, 1}},                                // B up a major second: C sharp
        {{1, 0}, {-1, -1}, {0, 0}},                              // D down a major second
        {{0, 0}, {-1, -1}, {-1, -1}}, {{-3, 0}, {7, 0}, {4, 0}}, // octaves keep the spelling
    };
    for (const auto& c : cases) {
        tDiaPitch p{c.from.step, c.from.alt};
        FXUtilTranspose(&p, c.by);
        EXPECT_EQ(p.step, c.to.step) << c.from.step << "+" << c.by.steps;
        EXPECT_EQ(p.alteration, c.to.alt) << c.from.step << "+" << c.by.steps;
        // Back by the inverted interval.
        tInterval back = c.by;
        // Inverting is more than changing the sign of the steps. A major third up is 4 semitones,
        // but -2 steps alone are only 3 down, so {2, 0} has to become {-2, -1}.
        FXUtilInvertInterval(&back);
        FXUtilTranspose(&p, back);
        EXPECT_EQ(p.step, c.from.step) << c.from.step << "+" << c.by.steps << " and back";
        EXPECT_EQ(p.alteration, c.from.alt) << c.from.step << "+" << c.by.steps << " and back";
    }
}

TEST(FxUtilPitch, StaffWordsAndIntervalsAgreeInBothForms) {
    // A major second up, stored as a staff word, reads back as the interval from written to concert.
    for (bool keyForm : {true, false}) {
        struct Case {
            tInterval in, out;
        };
        // The outcome is the inverse of the input, in semitones as well as steps: {5, 0} is 9 up,
        // and -5 steps alone are 8 down, so the result carries alteration -1.
        for (const Case c : {Case{{1, 0}, {-1, -1}}, Case{{-1, -1}, {1, 0}}, Case{{5, 0}, {-5, -1}},
                             Case{{-7, 0}, {7, 0}}, Case{{4, 0}, {-4, 0}}}) {
            const short word = FXUtilIntervalToStaffTrans(c.in, keyForm);
            EXPECT_EQ(IsChromTrans(word), !keyForm);
            tInterval i;
            FXUtilStaffTransToInterval(word, 0, &i);
            EXPECT_EQ(i.steps, c.out.steps)
                << c.in.steps << "/" << c.in.alteration << " key form " << keyForm;
            EXPECT_EQ(i.alteration, c.out.alteration)
                << c.in.steps << "/" << c.in.alteration << " key form " << keyForm;
        }
        // Tested outside the loop because a zero interval gives the plain word 0 in both forms, so
        // the check that the chromatic form is marked would not hold for it.
        EXPECT_EQ(FXUtilIntervalToStaffTrans({0, 0}, keyForm), 0);
    }
}

TEST(FxUtilPitch, KeyWordsFollowTheKey) {
    // B-flat instrument (written a major second up): offset +2, adjustment +1 in the word.
    const short word = short((1 << 6) | 2);
    tInterval i;
    // Five sharps plus the offset 2 make seven, which is respelled as 7 - 12 = -5, five flats.
    // From B that leads to D flat, two steps away, instead of C sharp, one step away.
    FXUtilStaffTransToInterval(word, 0x0005, &i); // five sharps: seven would be too many
    EXPECT_EQ(i.steps, 2);
    EXPECT_EQ(i.alteration, -2); // a diminished third: the same sound, spelled in flats
    FXUtilStaffTransToInterval(short(word | 0x4000), 0x0005, &i); // the key is kept
    EXPECT_EQ(i.steps, 1);
    EXPECT_EQ(i.alteration, 0);
    tDiaPitch p{0, 0};
    // With no sharps or flats in the key the sum is only 2, so nothing is respelled: C becomes D
    // on the staff, and the opposite call takes it back to C.
    FXUtilAbsToStaffTCD(&p, word, 0);
    EXPECT_EQ(p.step, 1);
    EXPECT_EQ(p.alteration, 0);
    FXUtilStaffToAbsTCD(&p, word, 0);
    EXPECT_EQ(p.step, 0);
    EXPECT_EQ(p.alteration, 0);
}

// A relative step counts from the key's own tonic, which is the tonic step plus the mode offset.
// For G minor that is 6 - 2 = 4. In E flat major the third is 2 + 2 = 4, and G has no flat there.
TEST(FxUtilPitch, RelativeStepsInAKey) {
    tDiaPitch p{0, 0}; // the tonic of G minor
    ASSERT_EQ(FXUtilRelToAbsTCD(&p, 0x01FE), 0);
    EXPECT_EQ(p.step, 4);
    EXPECT_EQ(p.alteration, 0);
    ASSERT_EQ(FXUtilAbsToRelTCD(&p, 0x01FE), 0);
    EXPECT_EQ(p.step, 0);
    EXPECT_EQ(p.alteration, 0);
    p = {2, 0}; // the third of E flat major: G
    ASSERT_EQ(FXUtilRelToAbsTCD(&p, 0x00FD), 0);
    EXPECT_EQ(p.step, 4);
    EXPECT_EQ(p.alteration, 0);
    // A key word that is not linear is refused before the pitch is touched, so p still holds the
    // step from the call above.
    EXPECT_EQ(FXUtilRelToAbsTCD(&p, short(0x4000)), FXUTIL_BAD_FORMAT);
    EXPECT_EQ(p.step, 4);
}

TEST(FxUtilPitch, ChromaticAndDiatonic) {
    struct Case {
        short semitones;
        Pitch pitch;
    };
    // A semitone count carries no spelling, so each of the twelve has a fixed one: 1 is C sharp
    // but 10 is B flat. Octaves round down, which makes -11 one octave down plus 1, and so C sharp
    // at step -7.
    for (const Case c : {Case{0, {0, 0}}, Case{1, {0, 1}}, Case{10, {6, -1}}, Case{-1, {-1, 0}},
                         Case{-11, {-7, 1}}, Case{25, {14, 1}}}) {
        tDiaPitch p = FXUtilChromToAbsTCD(c.semitones);
        EXPECT_EQ(p.step, c.pitch.step) << c.semitones;
        EXPECT_EQ(p.alteration, c.pitch.alt) << c.semitones;
        EXPECT_EQ(FXUtilAbsTCDToChrom(p), c.semitones);
    }
}

TEST_F(PitchFormat, NamesParseAndFormat) {
    struct Case {
        const char* text;
        short result;
        Pitch pitch;
    };
    // The step is 7 * (octave - 4) plus the letter's step, so Bb5 is 7 + 6 = 13. The limits C0 and
    // G9 apply to the sounding pitch: Cb0 and G#9 are refused though their letter and octave are
    // in range. A name without an octave is refused as well.
    const Case cases[] = {
        {"C4", 0, {0, 0}},
        {"F#3", 0, {-4, 1}},
        {"Bb5", 0, {13, -1}},
        {"c4", 0, {0, 0}},
        {"H4", FXUTIL_BAD_PITCH_NAME, {}},
        {"C", FXUTIL_BAD_PITCH_NAME, {}},
        {"C#", FXUTIL_BAD_PITCH_NAME, {}},
        {"C0", 0, {-28, 0}},
        {"Cb0", FXUTIL_BAD_PITCH_NAME, {}},
        {"G9", 0, {39, 0}},
        {"G#9", FXUTIL_BAD_PITCH_NAME, {}},
        {"A9", FXUTIL_BAD_PITCH_NAME, {}},
    };
    for (const auto& c : cases) {
        char text[16];
        std::strcpy(text, c.text);
        tDiaPitch p{99, 99};
        ASSERT_EQ(FXUtilParsePitch(text, &p), c.result) << c.text;
        if (c.result) continue;
        EXPECT_EQ(p.step, c.pitch.step) << c.text;
        EXPECT_EQ(p.alteration, c.pitch.alt) << c.text;
    }
    char out[16];
    FXUtilFormatPitch({-4, 1}, out, sizeof out);
    EXPECT_STREQ(out, "F#3");
    FXUtilFormatPitch({13, -2}, out, sizeof out);
    EXPECT_STREQ(out, "Bbb5");
    // The size counts the terminating zero, so 3 leaves room for two characters.
    FXUtilFormatPitch({13, -1}, out, 3); // cut to the room given
    EXPECT_STREQ(out, "Bb");
    FXUtilSetPitchFormatting(3); // middle C in octave 3
    FXUtilFormatPitch({0, 0}, out, sizeof out);
    EXPECT_STREQ(out, "C3");
}

TEST_F(PitchFormat, MidiNumbersParseAndFormat) {
    FXUtilSetPitchFormatting(FXUTIL_PITCH_MIDI);
    struct Case {
        const char* text;
        short result;
        Pitch pitch;
    };
    // Middle C is 60, so 70 is ten semitones above it and takes the fixed spelling B flat, while 0
    // is five octaves below, step -35. Values outside 0 to 127 and note names are refused in this
    // mode.
    for (const Case c : {Case{"60", 0, {0, 0}}, Case{"61", 0, {0, 1}}, Case{"70", 0, {6, -1}},
                         Case{"0", 0, {-35, 0}}, Case{"128", FXUTIL_BAD_MIDI_NUMBER, {}},
                         Case{"-1", FXUTIL_BAD_MIDI_NUMBER, {}}, Case{"C4", FXUTIL_BAD_MIDI_NUMBER, {}}}) {
        char text[16];
        std::strcpy(text, c.text);
        tDiaPitch p{};
        ASSERT_EQ(FXUtilParsePitch(text, &p), c.result) << c.text;
        if (c.result) continue;
        EXPECT_EQ(p.step, c.pitch.step) << c.text;
        EXPECT_EQ(p.alteration, c.pitch.alt) << c.text;
    }
    char out[16];
    FXUtilFormatPitch({13, -1}, out, sizeof out);
    EXPECT_STREQ(out, "82");
}

TEST_F(PitchFormat, RangesAreOrderedLowToHigh) {
    tDiaRange r;
    // The ends may be written in either order. G5 is step 7 + 4 = 11 and must end up as the high
    // one.
    ASSERT_EQ(FXUtilParseRange("G5/C4", &r), 0);
    EXPECT_EQ(r.low.step, 0);
    EXPECT_EQ(r.high.step, 11);
    char out[32];
    EXPECT_STREQ(FXUtilFormatRange(r, out, sizeof out), "C4/G5");
    // Without a slash there is no second pitch. The range is then reset to C0 through G9, so the
    // G5/C4 result from above does not linger.
    EXPECT_EQ(FXUtilParseRange("C4", &r), FXUTIL_BAD_FORMAT);
    EXPECT_EQ(r.low.step, -28); // the whole range until a text gives one
    EXPECT_EQ(r.high.step, 39);
    EXPECT_EQ(FXUtilParseRange("C4/X9", &r), FXUTIL_BAD_PITCH_NAME);
    const std::string longSide = std::string(100, 'C') + "/C4";
    EXPECT_EQ(FXUtilParseRange(longSide.c_str(), &r), FXUTIL_BAD_PITCH_NAME); // "CC..." is no pitch
    // B sharp is one semitone above step -1, the same sound as C4, so neither end is lower and
    // they are not swapped.
    EXPECT_EQ(FXUtilParseRange("B#3/C4", &r), 0); // the same sound: left as written
    EXPECT_EQ(r.low.step, -1);
}

TEST_F(PitchFormat, FormatFromTheDocumentsPreferences) {
    // A true result means failure here: with no preferences stored there is nothing to read.
    EXPECT_TRUE(FXUtilSetPitchFormatting(FXUTIL_PITCH_FROM_PREFS)); // none stored
    uint8_t prefs[66] = {};
    const int16_t names = 1, by = -12;
    // The flag for note names is two bytes at offset 38, and the shift in semitones two bytes at
    // 40. A shift of -12 is one octave down, which moves the middle C octave from 4 to 3.
    std::memcpy(prefs + 38, &names, 2);
    std::memcpy(prefs + 40, &by, 2);
    ASSERT_TRUE(fx_saveglobal(MAKETAG('p', 'f', 'g', 'p'), 0, prefs, sizeof prefs));
    EXPECT_FALSE(FXUtilSetPitchFormatting(FXUTIL_PITCH_FROM_PREFS));
    EXPECT_EQ(sUsePitchNames, 1);
    EXPECT_EQ(sMiddleCRef, 3);
    const int16_t odd = 5;
    // A shift of 5 is not a whole number of octaves, so no octave number for middle C can express
    // it.
    std::memcpy(prefs + 40, &odd, 2);
    ASSERT_TRUE(fx_saveglobal(MAKETAG('p', 'f', 'g', 'p'), 0, prefs, sizeof prefs));
    uint16_t use = 9, middle = 9;
    EXPECT_EQ(ReadPrefPitchFormat(&use, &middle), FXUTIL_BAD_FORMAT);
    const int16_t midi = 0;
    // Only the flag changes; the shift of 5 is still in the bytes. It no longer causes a failure,
    // since MIDI numbers do not depend on the middle C octave.
    std::memcpy(prefs + 38, &midi, 2);
    ASSERT_TRUE(fx_saveglobal(MAKETAG('p', 'f', 'g', 'p'), 0, prefs, sizeof prefs));
    EXPECT_FALSE(FXUtilSetPitchFormatting(FXUTIL_PITCH_FROM_PREFS));
    EXPECT_EQ(sUsePitchNames, 0);
}

} // namespace
