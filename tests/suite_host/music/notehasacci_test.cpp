// NoteHasAcci and AnyNoteHasAcci answer from the host's entry metrics: the key signature,
// alterations carried through the measure, ties from before and forced accidentals.
#include "notehasacci.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../score/scorefixture.h"
#include "frames/entryframes.h"
#include "scoretext/scoretext.h"

namespace {

// name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. The length of expected also decides how many measures the score gets.
struct AcciCase {
    const char* name;
    const char* music;                 // staff 1 from measure 1
    std::vector<std::string> expected; // per measure: one '1'/'0' per note, entries separated by spaces
};

// A rest adds its separator but no digit, so music ending in a rest leaves a trailing space in the
// expected text. In the second row, the third note shows a natural that cancels the sharp, and the
// fourth needs none because the natural now holds.
const AcciCase kCases[] = {
    {"SharpInCMajorShows", "F#4:4 C4:4 r:2", {"1 0 "}},
    {"SecondSharpInTheBarDoesNot", "F#4:4 F#4:4 F4:4 F4:4", {"1 0 1 0"}},
    {"TiedOverSharpDoesNot", "C4:2 F#4~:2 | ~F#4:2 F#4:2", {"0 1", "0 0"}},
    {"AlterationEndsWithTheBar", "F#4:2 F#4:2 | F#4:4 F4:4 r:2", {"1 0", "1 1 "}},
    {"OctaveIsAnotherStep", "F#4:4 F#5:4 r:2", {"1 1 "}},
    {"ChordNotesEachAsked", "C4+F#4:2 C#4+F#4:2", {"01 10"}},
    {"ForcedNaturalShows", "C4{f=0x1000000}:4 r:2.", {"1 "}},
};

struct NoteHasAcciTest : ScoreTest, testing::WithParamInterface<AcciCase> {
    // The frames are dropped after each case because the cases put different music under the same
    // staff and measure numbers.
    void TearDown() override {
        host::frames::ForgetFrames();
        ScoreTest::TearDown();
    }
    // Asks about each note of staff 1 in one measure and returns the answers as text. The frame is
    // loaded only to learn the entry numbers and note counts, and it must be freed again; a
    // measure without a frame gives an empty text.
    static std::string Measure(int m) {
        std::string out;
        EXTGF2005a* f = FX_LoadTGF(0, 1, int16_t(m), 0, 1, FX_VERSION);
        if (!f) return out;
        for (int i = 0; i < f->count; ++i) {
            const EXENTRY e = f->entries[i];
            if (i) out += " ";
            if (!(e.flags & EF_NOTE)) continue;
            std::string notes;
            for (int k = 0; k < e.numNotes; ++k)
                notes += NoteHasAcci(short(m), 1, int(e.entryNumber), k) ? "1" : "0";
            // The answer for the whole entry must agree with the notes asked one by one.
            EXPECT_EQ(AnyNoteHasAcci(short(m), 1, int(e.entryNumber), e.numNotes),
                      notes.find('1') != std::string::npos);
            out += notes;
        }
        FX_FreeTGF(f, FX_VERSION);
        return out;
    }
};

TEST_P(NoteHasAcciTest, Shows) {
    const AcciCase& c = GetParam();
    host::scoretext::ParseError error;
    const std::string text =
        "staff 1\nmeasure 1-" + std::to_string(c.expected.size()) + "\nmusic 1 1\n" + c.music + "\n";
    // Stops here if the text does not parse, since the measures would otherwise be compared
    // against a score that was not built.
    ASSERT_TRUE(host::scoretext::BuildFromText(text, &error)) << error.Text();
    for (size_t m = 0; m < c.expected.size(); ++m)
        EXPECT_EQ(Measure(int(m + 1)), c.expected[m]) << "measure " << m + 1;
}

INSTANTIATE_TEST_SUITE_P(Notes, NoteHasAcciTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each refused call differs from the last, accepted one in one or two arguments, which shows that
// entry 1 itself is there.
TEST_F(NoteHasAcciTest, NoMetricsNoAccidental) {
    host::scoretext::ParseError error;
    ASSERT_TRUE(host::scoretext::BuildFromText("staff 1\nmeasure 1\nmusic 1 1\nF#4:1\n", &error));
    EXPECT_FALSE(NoteHasAcci(1, 1, 999, 0));  // no such entry
    EXPECT_FALSE(NoteHasAcci(1, 2, 1, 0));    // no such staff
    EXPECT_FALSE(NoteHasAcci(1, 1, 1, 12));   // no such note
    EXPECT_FALSE(AnyNoteHasAcci(2, 1, 1, 1)); // no such measure
    EXPECT_TRUE(NoteHasAcci(1, 1, 1, 0));
}

} // namespace
