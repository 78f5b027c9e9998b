// Pitches Used: the collection of distinct pitches and the list report.
#include "freshstore.h"

#include "pitchesused.h"
#include "tmisckernel.h"
#include "uilanguage.h"

namespace {

// Tests the two halves of the tool apart from each other: the text made from a finished list of
// pitches, and the collecting of pitches from entries. The report gets lists made by hand with P,
// so its rows need no score. The collecting tests pass entries to CountPitchesUsed, which gathers
// its results in the pitches of a TMiscKernel across calls.
TPitch P(int step, int alt, int type = 0) {
    TPitch p;
    p.step = step;
    p.alteration = alt;
    p.noteheadType = type;
    return p;
}

TEST(PitchesReport, Texts) {
    struct Case {
        const char* what;
        std::vector<TPitch> pitches;
        // These are notehead characters, while a TPitch carries a head type. D4 has type 5, which
        // is what CalcHeadType gives for 226, so it is listed under Notehead #226.
        std::vector<int32_t> heads;
        // Added to the printed octave. The octave is the step divided by 7, rounded down, plus 4:
        // step -60 is -9 * 7 + 3, hence F-5.
        int octaves;
        bool separate;
        int lang;
        const char* report;
    } const cases[] = {
        {"middle C", {P(0, 0), P(-1, 0)}, {0}, 0, true, 0, "Standard Notehead: B3  C4  (2 pitches)"},
        {"an octave up", {P(0, 0), P(-1, 0)}, {0}, 1, true, 0, "Standard Notehead: B4  C5  (2 pitches)"},
        {"double flat", {P(2, -2), P(2, 2)}, {0}, 0, true, 0, "Standard Notehead: Ebb4  Ex4  (2 pitches)"},
        {"low and high", {P(-60, 0), P(66, 1)}, {0}, 0, true, 0, "Standard Notehead: F-5  F#13  (2 pitches)"},
        {"nothing", {}, {0}, 1, true, 0, "Standard Notehead: (0 pitches)"},
        {"two heads",
         {P(0, 0), P(1, 0, 5)},
         {0, 226},
         0,
         true,
         0,
         "Standard Notehead: C4  (1 pitches)   -   Notehead #226: D4  (1 pitches)"},
        {"German", {P(0, 1)}, {0}, 0, true, 1, "Standard-Notenkopf: C#4  (1 Tonh\x9A" "hen)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        language = c.lang;
        // The first row passes C4 before B3 and expects B3 first, so the report has to sort by
        // pitch itself.
        EXPECT_EQ(PitchesReport(c.pitches, c.heads, c.octaves, c.separate).std_str(), c.report);
    }
    // The language is global and would otherwise stay German for the tests that run afterwards.
    language = 0;
}

TEST(PitchesReport, HeadTypes) {
    // Several characters can share a type, as 'w' and 250 do, and one without a mapping, such as
    // 99, comes back unchanged.
    const std::pair<int, int> cases[] = {{0, 0},   {'w', 1}, {250, 1}, {227, 2}, {'y', 3},
                                         {224, 4}, {226, 5}, {247, 6}, {99, 99}};
    for (const auto& [character, type] : cases)
        EXPECT_EQ(CalcHeadType(character), type) << character;
}

using CountPitches = FreshStore;

TEST_F(CountPitches, SpellingsApartOrTogether) {
    EXENTRY e;
    e.flags = EF_NOTE;
    const int16_t notes[][2] = {{0, 1}, {1, -1}, {0, 1}, {7, 1}}; // C#4 Db4 C#4 C#5
    for (const auto& n : notes) {
        e.notes[e.numNotes].harmLev = n[0];
        e.notes[e.numNotes].harmAlt = n[1];
        e.notes[e.numNotes].noteID = uint16_t(e.numNotes + 1);
        ++e.numNotes;
    }
    // Apart, C#4, Db4 and C#5 make 3 pitches; together, C#4 and Db4 count as one and 2 remain.
    // Neither the repeated C#4 nor the second call adds any.
    for (const int apart : {0, 1}) {
        TMiscKernel k;
        k.data[1].val = apart;
        k.pitchCounts.assign(1, 0);
        CountPitchesUsed(k, e, 0);
        CountPitchesUsed(k, e, 0);
        EXPECT_EQ(k.pitches.size(), apart ? 3u : 2u) << apart;
        // Collecting distinct pitches must leave the separate counts untouched.
        EXPECT_EQ(k.pitchCounts, std::vector<int32_t>{0});
    }
    EXENTRY rest;
    TMiscKernel k;
    CountPitchesUsed(k, rest, 0);
    EXPECT_TRUE(k.pitches.empty());
}

} // namespace
