// The Respell Notes tool run by the second region driver over small lines in C major.
#include "respellnotes.h"

#include <gtest/gtest.h>

#include <vector>

#include "respellfixture.h"

namespace {

// The note's name in C major with its octave (middle C = C4).
std::string Name(const EXENTRY&, const EXNOTE& n) {
    const int level = n.harmLev, alt = n.harmAlt;
    // The C++ remainder keeps the sign of the level, so 7 is added before the second remainder.
    // Level -1 gives step 6, a B.
    const int step = ((level % 7) + 7) % 7;
    // With the step taken off, the division is exact and does not round towards zero: level -1
    // gives (-1 - 6) / 7 = -1, so the note is B3.
    const int octave = 4 + (level - step) / 7;
    std::string out(1, "CDEFGAB"[step]);
    out += alt > 0 ? std::string(size_t(alt), '#') : std::string(size_t(-alt), 'b');
    return out + std::to_string(octave);
}

// Shows the entry's flag and ignores the note, in the form that Measure takes for its callback.
std::string Marked(const EXENTRY& e, const EXNOTE&) {
    return e.flags2 & EF2_EXTRACTED ? "x" : "-";
}

// Bar lines in the music separate the measures, and expected needs one string for each measure
// from 1 to last.
struct RespellCase {
    const char* name;
    const char* music; // staff 1, key C
    int last;
    std::vector<std::string> expected; // per measure
};

// The neighbouring notes decide the spelling. After E4 an Eb4 would stay on the same step, so it
// becomes D#4, a second below; after D4 the Eb4 is already a second and is kept.
const RespellCase kCases[] = {
    {"WhiteKeysLoseTheirAccidentals", "E#4:4 Cb5:4 B#3:4 Fb4:4", 1, {"F4 B4 C4 E4"}},
    {"FirstNoteOfThePieceOnlyLosesWhiteKeyAccidentals", "Eb4:2 E#4:2", 1, {"Eb4 F4"}},
    {"RisingChromaticLineKeepsItsSharp", "D4:4 D#4:4 E4:4 C4:4", 1, {"D4 D#4 E4 C4"}},
    {"RisingChromaticLineTakesASharp", "D4:4 Eb4:4 E4:4 C4:4", 1, {"D4 D#4 E4 C4"}},
    {"RatedAgainstTheNoteBefore", "C4:4 E4:4 Eb4:4 C4:4", 1, {"C4 E4 D#4 C4"}},
    {"FittingSecondIsKept", "C4:4 D4:4 Eb4:4 C4:4", 1, {"C4 D4 Eb4 C4"}},
    {"SameSoundTwoNotesBackTakesItsSpelling", "Eb4:4 E4:4 D#4:4 C4:4", 1, {"Eb4 E4 Eb4 C4"}},
    {"ChordWithTheSameStepAlteredTakesTheNextStep", "C4:2 F4+F#4:2", 1, {"C4 F4+Gb4"}},
    {"LeapThenSemitoneDownTakesTheStepAbove", "C4:4 F#4:4 F4:4 Bb4:4", 1, {"C4 Gb4 F4 Bb4"}},
    {"LeapThenSemitoneDownWithoutAFittingNoteAfter", "C4:4 F#4:4 F4:4 C4:4", 1, {"C4 F#4 F4 C4"}},
    {"TritoneLeadsIntoTheWhiteKeyAbove", "C4:4 Gb4:4 G4:4 C4:4", 1, {"C4 F#4 G4 C4"}},
    {"OctaveInTheChordTakesTheOtherSpelling", "C4:2 F#4+Gb5:2", 1, {"C4 Gb4+Gb5"}},
    {"LineAcrossTheBarLine", "D4:2 D4:2 | Eb4:2 E4:2", 2, {"D4 D4", "D#4 E4"}},
};

struct RespellNotesTest : RespellTest, testing::WithParamInterface<RespellCase> {};

TEST_P(RespellNotesTest, Respells) {
    const RespellCase& c = GetParam();
    // The hook has to be in place before Run, which drives the tool through it.
    kernel.work = [](TLoop2Step& s) { return RespellEntry(s); };
    Run("staff 1\nmeasure 1-" + std::to_string(c.last) + "\nmusic 1 1\n" + c.music + "\n", c.last, 42);
    for (int m = 1; m <= c.last; ++m)
        EXPECT_EQ(Measure(m, Name), c.expected[size_t(m - 1)]) << "measure " << m;
}

// The case names become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Lines, RespellNotesTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RespellTest, ChangedMeasureMarksItsLaterEntriesForTheHost) {
    kernel.work = [](TLoop2Step& s) { return RespellEntry(s); };
    Run("staff 1\nmeasure 1-2\nmusic 1 1\n C4:4 E4:4 Eb4:4 C4:4 | C4:4 D4:4 Eb4:4 r:4\n", 2, 42);
    // The third note turns from Eb4 into D#4, and the mark runs from there to the end of the
    // measure, including the unchanged C4.
    EXPECT_EQ(Measure(1, Marked), "- - x x");
    // Eb4 after D4 keeps its spelling, so nothing is marked here. The rest has no note to show,
    // which leaves the text ending in a blank.
    EXPECT_EQ(Measure(2, Marked), "- - - ");
}

} // namespace
