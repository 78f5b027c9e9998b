// Replace Pitches: pitch names, and the pairs applied to notes in every octave and key.
#include "freshstore.h"

#include "replacepitches.h"
#include "staffpositions.h"
#include "tmisckernel.h"
#include "transposedview.h"

namespace {

// Checks how a typed pitch name splits into letter and alteration, then runs ReplacePitches on
// one-note entries built by hand. The names go into the data slots of a TMiscKernel, and the
// changed note is read back twice: as a spelling through GetNormTCD and as a sound through Midi.
// Both are needed, because a replacement may change one without the other.
TEST(PitchNames, LetterAndAlteration) {
    struct Case {
        const char* name;
        // Letters count from C = 0 to B = 6. An empty name also gives 0, so the letter alone can't
        // tell it from C, while X and 1C give -1.
        int letter, alt;
    } const cases[] = {
        {"C", 0, 0},  {"g#", 4, 1}, {"Bb", 6, -1}, {"bb", 6, -1}, {"Ebb", 2, -2}, {"F##", 3, 2},
        {"C4", 0, 0}, {"H", 6, 0},  {"h#", 6, 1},  {"", 0, 0},    {"X", -1, 0},   {"1C", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NameToTCD(c.name), c.letter);
        EXPECT_EQ(NameToAlt(c.name), c.alt);
    }
}

using ReplaceInEntry = FreshStore;

int Midi(const EXNOTE& n, int key) {
    return FX_NoteToMidi(&n, key, FX_VERSION);
}

TEST_F(ReplaceInEntry, PairsInEveryOctaveAndKey) {
    // The low byte counts the sharps and bit 8 stands for minor.
    const int aMinor = 0x100, gMajor = 1;
    struct Case {
        const char* what;
        int key;
        std::vector<const char*> pairs;
        // In A minor level 0 is the A at step 5, so level 4 is the E at step 9. Turning E into G
        // then ends on step 11, 3 semitones higher.
        int level, alt;           // the note as stored, counted from the key's tonic
        int toStep, toAlt, moved; // spelled after (middle C = step 0) and the semitones it moved
    } const cases[] = {
        {"G into G#", 0, {"G", "G#"}, 4, 0, 4, 1, 1},
        {"an octave up", 0, {"G", "G#"}, 11, 0, 11, 1, 1},
        {"two octaves down", 0, {"G", "G#"}, -10, 0, -10, 1, 1},
        {"G sharp stays", 0, {"G", "G#"}, 4, 1, 4, 1, 0},
        {"G flat stays", 0, {"G", "G#"}, 4, -1, 4, -1, 0},
        {"same sound", 0, {"Bb", "A#"}, 6, -1, 5, 1, 0},
        {"nearest octave", 0, {"E", "G"}, 2, 0, 4, 0, 3},
        {"the nearer octave above", 0, {"G", "C"}, 4, 0, 7, 0, 5},
        {"octave digits ignored", 0, {"C4", "D"}, 7, 0, 8, 0, 2},
        {"German H is B", 0, {"H", "C"}, 6, 0, 7, 0, 1},
        {"German H leaves A", 0, {"H", "C"}, 5, 0, 5, 0, 0},
        {"pairs see the original", 0, {"G", "A", "A", "B"}, 4, 0, 5, 0, 2},
        {"a minor key's fifth", aMinor, {"E", "G"}, 4, 0, 11, 0, 3},
        {"a minor key's third", aMinor, {"C", "C#"}, 2, 0, 7, 1, 1},
        {"a key's sharp", gMajor, {"F#", "G"}, 6, 0, 11, 0, 1},
        {"one name of a pair missing", 0, {"G", ""}, 4, 0, 4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMiscKernel k;
        // Even slots hold the name to look for and the odd slot after each holds its replacement.
        for (size_t i = 0; i < c.pairs.size(); ++i)
            k.data[i].str = c.pairs[i];
        EXENTRY e;
        e.flags = EF_NOTE;
        e.numNotes = 1;
        e.notes[0].harmLev = int16_t(c.level);
        e.notes[0].harmAlt = int16_t(c.alt);
        e.notes[0].flags = NF_CREATED;
        const int before = Midi(e.notes[0], c.key);
        const EDTStaffSpec2014 spec;
        // A respelling counts as a change too: Bb into A# moves 0 semitones but takes step 6 to 5.
        // Level and step are the same number only in the C major rows; the rows in other keys have
        // a nonzero moved, which decides there.
        EXPECT_EQ(ReplacePitches(k, e, c.key, c.key, spec), c.moved != 0 || c.toStep != c.level);
        short alt = 0;
        EXPECT_EQ(GetNormTCD(e.notes[0], c.key, c.key, false, &spec, &alt), c.toStep);
        EXPECT_EQ(alt, c.toAlt);
        EXPECT_EQ(Midi(e.notes[0], c.key) - before, c.moved);
    }
}

TEST_F(ReplaceInEntry, RestsAreLeftAlone) {
    TMiscKernel k;
    k.data[0].str = "C";
    k.data[1].str = "D";
    // EF_NOTE is not set, so this is a rest although numNotes is 1. Its note would match the C of
    // the pair, so only the missing flag keeps it from being replaced.
    EXENTRY rest;
    rest.numNotes = 1;
    rest.notes[0].flags = NF_CREATED;
    EXPECT_FALSE(ReplacePitches(k, rest, 0, 0, EDTStaffSpec2014{}));
    EXPECT_EQ(rest.notes[0].harmLev, 0);
    EXPECT_EQ(rest.flags2, 0);
}

} // namespace
