// The host's rebarring of a region: entries cut again at the barlines of their measures, read back
// as score text.
#include <gtest/gtest.h>

#include <string>

#include "frames/rebar.h"
#include "framesfixture.h"
#include "pdk_calls.h"
#include "scoretext/scoretext.h"

namespace {

using Rebar = FramesStore;

// Builds the score from the text, rebars it from the start of measure 1 through lastMeasure, and
// returns the dump from its first "music " on, so expected texts leave out the staff and measure
// lines.
std::string Rebarred(const std::string& text, int lastMeasure) {
    host::scoretext::ParseError error;
    EXPECT_TRUE(host::scoretext::BuildFromText(text, &error)) << error.Text();
    EREGION region{};
    region.start = {0, 1, 1, 0};
    // The largest 32-bit value as the end position takes in the whole of the last measure, however
    // overfull it is.
    region.end = {0, 1, int16_t(lastMeasure), 0x7FFFFFFF};
    EXPECT_EQ(FX_RebarRegion(&region, 4, 24, 1, 25, 0), 1);
    const std::string dump = host::scoretext::Dump();
    return dump.substr(dump.find("music "));
}

TEST_F(Rebar, EntriesAreCutAgainAtTheBarlines) {
    struct Case {
        const char* name;
        const char* music;
        int measures;
        // In "PartsArePlainOrDottedValues" C4 takes 2816 of the measure's 4096, leaving 1280. The
        // half note D4, 2048 long, gives 1024 and 256 to that room, a quarter and a sixteenth, and
        // its last 768 cross the barline as a dotted eighth. Each added part gets a new id, while
        // D4's first part keeps its own.
        const char* rebarred;
    } cases[] = {
        {"NoteTiedOver", "overfull C4:2 D4:1 | E4:2", 2,
         "music 1 1\n  C4:2 D4~:2 |\n  ~D4:2,id=4 E4:2,id=3\n"},
        {"RestIntoRests", "overfull r:2 r:1 | C4:2", 2, "music 1 1\n  r:2 r:2 |\n  r:2,id=4 C4:2,id=3\n"},
        {"PartsArePlainOrDottedValues", "overfull C4:e2816 D4:2 | r:4", 2,
         "music 1 1\n  C4:e2816 D4~:4 ~D4~:16,id=4 |\n  ~D4:8. r:4,id=3\n"},
        {"OverflowStaysInTheLastMeasure", "overfull C4:1 D4:2", 1, "music 1 1\n  overfull C4:1 D4:2\n"},
        {"VoiceTwoTravelsWithItsLauncher", "overfull C4:2. D4:2 (E4:8 F4:8 G4:8 A4:8) | r:2", 2,
         "music 1 1\n  C4:2. |\n  D4:2 (E4:8 F4:8 G4:8 A4:8) r:2\n"},
        {"ShortMeasuresStayShort", "C4:2 | D4:2", 2, "music 1 1\n  C4:2 |\n  D4:2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a fresh store and forgotten frames, since the ids in the expected
        // text count the entries of that case alone.
        Reset();
        host::frames::ForgetFrames();
        EXPECT_EQ(Rebarred(std::string("staff 1\nmeasure 1-2\nmusic 1 1\n ") + c.music + "\n", c.measures),
                  c.rebarred);
    }
}

// Notes carried over a barline into another key keep their pitch: up and down the circle of
// fifths, into flats, with an accidental, over two barlines.
TEST_F(Rebar, NotesCarriedIntoAnotherKeyKeepTheirPitch) {
    struct Case {
        const char* name;
        const char* keys;
        const char* music;
        int measures;
        // A carried note must be spelled as in its source: the F#4 begun in G is still F#4 in the
        // measure in C. In the last case whole entries move, so nothing is tied and no new id
        // appears.
        const char* rebarred;
    } cases[] = {
        {"CToG", "measure 1 key C\nmeasure 2 key G\n", "overfull C4:2 E4:1 | G4:2", 2,
         "music 1 1\n  C4:2 E4~:2 |\n  ~E4:2,id=4 G4:2,id=3\n"},
        {"GToC", "measure 1 key G\nmeasure 2 key C\n", "overfull D4:2 F#4:1 | G4:2", 2,
         "music 1 1\n  D4:2 F#4~:2 |\n  ~F#4:2,id=4 G4:2,id=3\n"},
        {"EbToAWithAChord", "measure 1 key Eb\nmeasure 2 key A\n", "overfull C4:2. Eb4+G4:2 | A4:4", 2,
         "music 1 1\n  C4:2. Eb4~+G4~:4 |\n  ~Eb4+~G4:4,id=4 A4:4,id=3\n"},
        {"WholeEntriesToAMinorAndBb", "measure 1 key D\nmeasure 2 key Am\nmeasure 3 key Bb\n",
         "overfull C4:1 D4:2 Bb4:2 | | E4:2", 3, "music 1 1\n  C4:1 |\n  D4:2 Bb4:2 |\n  E4:2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        host::frames::ForgetFrames();
        EXPECT_EQ(Rebarred(std::string("staff 1\n") + c.keys + "music 1 1\n " + c.music + "\n", c.measures),
                  c.rebarred);
    }
}

TEST_F(Rebar, EachCallIsLogged) {
    // The log lasts from test to test, so without this the calls of earlier tests would be counted
    // too.
    host::frames::ClearRebarLog();
    Rebarred("staff 1\nmeasure 1\nmusic 1 1\n C4:1\n", 1);
    ASSERT_EQ(host::frames::RebarLog().size(), 1u);
    const host::frames::RebarCall& call = host::frames::RebarLog()[0];
    // The same four numbers that Rebarred passes after the region, in the order passed.
    EXPECT_EQ(std::vector<int>({call.mode, call.arg2, call.arg3, call.arg4}),
              std::vector<int>({4, 24, 1, 25}));
    EXPECT_EQ(call.region.end.measure, 1);
    // Without a region the call has nothing to work on and answers 0.
    EXPECT_EQ(FX_RebarRegion(nullptr, 32, 1, 1, 1, 0), 0);
}

} // namespace
