// Rests shared by layers fixed at one place, and a layer's rhythm simplified by notes absorbing the
// rests or tied repetitions after them; each read back from the host.
#include "restsjoining.h"

#include <gtest/gtest.h>

#include <vector>

#include "../../../kernel/driverfixture.h"

// A global defined outside this test; the runs through JoinRestsTest::Run must leave it true.
extern bool CanAddNoteRecordToRests;

namespace {

// Durations are in EDUs, 1024 to the quarter, and must fit 16 bits. Six beats of 512 and two of
// 1536 fill the same measure but have different beat boundaries.
EDTMeasureSpec2014 Meter(int beats, int beatDuration) {
    EDTMeasureSpec2014 spec;
    spec.beats = int16_t(beats);
    spec.beatDuration = int16_t(beatDuration);
    return spec;
}

// Only boundaries strictly inside the value matter. In 4/4 a quarter at 1536 ends at 2560 and
// crosses 2048, the middle, so it is refused, while one at 512 crosses 1024 and passes. A meter
// with no beats has no boundary to cross. The rows give the meter first, but CanCross takes the
// duration first.
TEST(CanCross, BeatBoundariesByMeter) {
    struct Case {
        int beats, beat, duration, position;
        bool ok;
    };
    const Case cases[] = {
        // 4/4
        {4, 1024, 2048, 1024, true},  // a half on beat 2 crosses the middle
        {4, 1024, 1024, 1536, false}, // a quarter off the beat may not cross the middle
        {4, 1024, 3072, 0, true},     // a dotted half from the start
        {4, 1024, 1024, 512, true},   // crosses beat 2 from half a beat before it
        {4, 1024, 1024, 256, false},  // off the half-beat grid
        {4, 1024, 512, 768, false},   // shorter than the beat it crosses
        {4, 1024, 1024, 1024, true},  // spans no boundary
        // 3/4: every boundary takes the single beat and the half-beat grid
        {3, 1024, 2048, 1024, true},
        {3, 1024, 1024, 1536, true},
        {3, 1024, 1024, 1280, false},
        // 6/8 as six eighths: even boundaries want two beats
        {6, 512, 1024, 768, false},
        {6, 512, 1024, 512, true},
        {6, 512, 512, 768, false},
        {6, 512, 512, 256, true},
        // 2/2: the odd boundary is the only one
        {2, 2048, 2048, 1024, true},
        {2, 2048, 2048, 512, false},
        // a beat of one EDU has no half-beat grid
        {4, 1, 2, 1, true},
        {0, 1024, 4096, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanCross(c.duration, c.position, Meter(c.beats, c.beat)), c.ok)
            << c.beats << "x" << c.beat << ": " << c.duration << " at " << c.position;
}

// A dot adds half of the part added before it, in whole numbers: 1024 + 512 + 256 = 1792. For 3
// the parts are 1 and then 0, so five dots still give 4.
TEST(AddDots, HalvesOncePerDot) {
    EXPECT_EQ(AddDots(1024, 0), 1024);
    EXPECT_EQ(AddDots(1024, 1), 1536);
    EXPECT_EQ(AddDots(1024, 2), 1792);
    EXPECT_EQ(AddDots(3, 5), 4);
    EXPECT_EQ(AddDots(1024, 2000000000), 2047); // stops once the part is gone
}

struct JoinRestsTest : DriverTest {
    std::string Run(const std::string& layers, int measures = 1) {
        Build("staff 1\nmeasure 1-" + std::to_string(measures) + "\n" + layers);
        Options(25, {});
        Select(1, 1, 1, measures);
        // A failure is recorded and the run goes on, since gtest's ASSERT macros return without a
        // value and do not compile in a function that returns a string.
        EXPECT_TRUE(RunMainLoop());
        EXPECT_TRUE(CanAddNoteRecordToRests);
        return Music();
    }
};

struct JoinCase {
    const char* name;
    const char* layers;
    const char* expected; // the music sections of the dump
};

// In the dump, flag 0x1000000 marks a fixed rest. A quarter rest against an eighth rest is left
// alone, but once layer 3 brings a second quarter rest all three are fixed, the eighth included.
// In the fourth case layer 2 ends at 2048, so nothing stands against layer 1's half rest.
const JoinCase kJoinCases[] = {
    {"RestOverNoteIsLeftAlone", "music 1 1\n r:4 C4:2.\nmusic 1 1 layer 2\n D4:1\n",
     "music 1 1\n  r:4 C4:2.\nmusic 1 1 layer 2\n  D4:1\n"},
    {"DifferentLengthsAloneAreLeftAlone", "music 1 1\n r:4 C4:2.\nmusic 1 1 layer 2\n r:8 D4:8 D4:2.\n",
     "music 1 1\n  r:4 C4:2.\nmusic 1 1 layer 2\n  r:8 D4:8 D4:2.\n"},
    {"AThirdLayerOfTheSameLengthFixesAllThree",
     "music 1 1\n r:4 C4:2.\nmusic 1 1 layer 2\n r:8 D4:8 D4:2.\nmusic 1 1 layer 3\n r:4 E4:2.\n",
     "music 1 1\n  r:4,f=0x1000000 C4:2.\nmusic 1 1 layer 2\n  r:8,f=0x1000000 D4:8 D4:2.\n"
     "music 1 1 layer 3\n  r:4,f=0x1000000 E4:2.\n"},
    {"RestWithNothingBelowItIsFixed", "music 1 1\n C4:2 r:2\nmusic 1 1 layer 2\n D4:2\n",
     "music 1 1\n  C4:2 r:2,f=0x1000000\nmusic 1 1 layer 2\n  D4:2\n"},
    {"PlacedRestsLoseTheirPlace", "music 1 1\n r@D5:4 C4:2.\nmusic 1 1 layer 2\n r@G4:4 D4:2.\n",
     "music 1 1\n  r:4,f=0x1000000 C4:2.\nmusic 1 1 layer 2\n  r:4,f=0x1000000 D4:2.\n"},
};

struct JoinRestsCases : JoinRestsTest, testing::WithParamInterface<JoinCase> {};

TEST_P(JoinRestsCases, FixesSharedRestsOnly) {
    EXPECT_EQ(Run(GetParam().layers), GetParam().expected);
}

// gtest builds the test names from these strings, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, JoinRestsCases, testing::ValuesIn(kJoinCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike a rest beside a layer that ends early, rests in a measure with a single layer get no
// flag.
TEST_F(JoinRestsTest, OneLayerAloneIsLeftUnchanged) {
    EXPECT_EQ(Run("music 1 1\n r:4 C4:2. | r:2 r:2\n", 2), "music 1 1\n  r:4 C4:2. |\n  r:2 r:2\n");
}

TEST_F(JoinRestsTest, OnlyTheSelectedPartOfTheMeasure) {
    Build("staff 1\nmeasure 1\nmusic 1 1\n r:2 r:2\nmusic 1 1 layer 2\n r:2 r:2\n");
    Options(25, {});
    // The region opens at 1024, inside the first half rest. That rest starts at 0 and stays
    // unflagged, while the one at 2048 is fixed, so an entry's start decides and not its overlap
    // with the region.
    region = Region(1, 1, 1024, 1, 1, 0x7FFFFFFF);
    _DocRegion = region;
    PSelRegion = &region;
    ASSERT_TRUE(RunMainLoop());
    EXPECT_EQ(Music(), "music 1 1\n  r:2 r:2,f=0x1000000\nmusic 1 1 layer 2\n  r:2 r:2,f=0x1000000\n");
}

struct MinimizeCase {
    const char* name;
    const char* score; // measure lines
    const char* music; // staff 1 from measure 1
    std::vector<std::pair<int, int>> options;
    const char* expected; // measure 1's entries
};

// A chord grows to lengths that one note, dotted or not, can write. In ThreeFourUsesSingleBeats
// the eighth at 512 takes a quarter rest and becomes 1536; the next rest would make 2560, which is
// no such length. In EighthOffTheBeatStays a quarter from 1536 would cross the middle of 4/4. The
// rests there also show that rests do not absorb one another.
const MinimizeCase kMinimizeCases[] = {
    {"QuarterSwallowsTwoRests", "measure 1\n", "C4:4 r:4 r:2", {}, "C4:4096"},
    {"QuarterAndDottedHalfRest", "measure 1\n", "C4:4 r:2.", {}, "C4:4096"},
    {"QuarterOnBeatTwoCrossesTheMiddle", "measure 1\n", "r:4 C4:4 r:4 D4:4", {}, "r:1024 C4:2048 D4:1024"},
    {"EighthOnBeatTwo", "measure 1\n", "r:4 C4:8 r:8 D4:2", {}, "r:1024 C4:1024 D4:2048"},
    {"EighthOffTheBeatStays",
     "measure 1\n",
     "r:4 r:8 C4:8 r:8 r:8 r:4",
     {},
     "r:1024 r:512 C4:512 r:512 r:512 r:1024"},
    {"DottedQuarter", "measure 1\n", "C4:4 r:8 D4:8 D4:2", {}, "C4:1536 D4:512 D4:2048"},
    {"SixteenthRestWithoutTies", "measure 1\n", "C4:4 r:16 D4:8. D4:2", {}, "C4:1024 r:256 D4:768 D4:2048"},
    {"SixteenthRestBecomesATiedChord",
     "measure 1\n",
     "C4+E4:4 r:16 D4:8. D4:2",
     {{5, 1}},
     "C4+E4:1024 C4+E4:256 D4:768 D4:2048"},
    {"TiedChordsMergeOnlyWithResolveTies", "measure 1\n", "C4~:4 ~C4:4 D4:2", {}, "C4:1024 C4:1024 D4:2048"},
    {"TiedChordsMerge", "measure 1\n", "C4~:4 ~C4:4 D4:2", {{6, 1}}, "C4:2048 D4:2048"},
    {"TupletsAreNotMerged",
     "measure 1\n",
     "[3:2/8 C4:8 r:8 r:8] r:4 D4:2",
     {},
     "C4:512 r:512 r:512 r:1024 D4:2048"},
    {"ThreeFourUsesSingleBeats", "measure 1 time 3/4\n", "r:8 C4:8 r:4 r:4", {}, "r:512 C4:1536 r:1024"},
    {"ThreeFourHalfAcrossTheBeat", "measure 1 time 3/4\n", "r:4 C4:4 r:4", {}, "r:1024 C4:2048"},
    {"TwoTwoHalfOnTheSecondQuarter",
     "measure 1 time 2/2\n",
     "r:4 C4:4 r:4 D4:4",
     {},
     "r:1024 C4:2048 D4:1024"},
    {"SixEightKeepsTheDottedBeats", "measure 1 time 2/4.\n", "C4:8 r:8 r:8 D4:4.", {}, "C4:1536 D4:1536"},
};

struct MinimizeRestsTest : DriverTest, testing::WithParamInterface<MinimizeCase> {};

TEST_P(MinimizeRestsTest, Rewrites) {
    const MinimizeCase& c = GetParam();
    Build(std::string("staff 1\n") + c.score + "music 1 1\n " + c.music + "\n");
    // Item 4 is on for all cases, and a case's own items are set after it, item n at index n - 1.
    // Item 5 turns a rest that cannot be absorbed into a repeated chord, as with the 256 after
    // C4+E4; item 6 lets a chord absorb its tied repetition.
    Options(66, {{4, 1}});
    for (const auto& [item, value] : c.options)
        kernel.data[item - 1].val = value;
    Select(1, 1, 1, 1);
    ASSERT_TRUE(RunMainLoop());
    EXPECT_EQ(Entries(1, 1), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MinimizeRestsTest, testing::ValuesIn(kMinimizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriverTest, MergedChordKeepsItsTieOnlyWhenTheAbsorbedOneWasTiedOnward) {
    // The quarter absorbed in measure 1 is tied over the barline, so the half note keeps its tie
    // start. The one absorbed in measure 2 ends the tie, so only the tie end in front remains. The
    // merged chord keeps id 4, that of the first chord in measure 2.
    Build("staff 1\nmeasure 1-2\nmusic 1 1\n D4:2 C4~:4 ~C4~:4 | ~C4~:4 ~C4:4 D4:2\n");
    Options(66, {{4, 1}, {6, 1}});
    Select(1, 1, 1, 2);
    ASSERT_TRUE(RunMainLoop());
    const std::string music = Music();
    EXPECT_NE(music.find("D4:2 C4~:2 |"), std::string::npos) << music;
    EXPECT_NE(music.find("~C4:2,id=4 D4:2"), std::string::npos) << music;
}

TEST_F(DriverTest, CancelledMinimizingLeavesTheMusic) {
    Build("staff 1\nmeasure 1-3\nmusic 1 1\n C4:4 r:4 r:2 | C4:4 r:4 r:2 | C4:4 r:4 r:2\n");
    const std::string before = Music();
    Options(66, {{4, 1}});
    Select(1, 1, 1, 3);
    // The measures all hold rests to absorb, so the comparison also requires that anything
    // rewritten before the cancel is undone.
    host::CancelAtProgress(3);
    EXPECT_FALSE(RunMainLoop());
    EXPECT_EQ(Music(), before);
}

// The frame form and the cross-voice case, on a frame built in memory.
TEST(MinimizeRestsFrame, VoiceTwoChordAbsorbsTheTiedVoiceOneChord) {
    EXENTRY entries[3]{};
    auto note = [](EXENTRY& e, int32_t at, int duration, uint32_t flags, uint32_t noteFlags) {
        e.flags = EF_NOTE | flags;
        e.elldur = at;
        e.duration = int16_t(duration);
        e.actdur = duration;
        e.numNotes = 1;
        e.notes[0].flags = noteFlags;
    };
    note(entries[0], 0, 1024, EF_V2LAUNCH, 0);
    note(entries[1], 0, 1024, EF_VOICE2, NF_TIESTART);
    note(entries[2], 1024, 1024, 0, NF_TIEEND);
    EXTGF2005a frame;
    frame.entries = entries;
    frame.count = 3;
    // The launcher's partner is the voice-1 entry after its voice-2 run; the voice-2 entry absorbs it.
    EXPECT_TRUE(MinimizeRests(&frame, true, false, true, Meter(4, 1024)));
    // The two quarters make 2048. The absorbed chord was not tied onward, so the tie start that
    // led to it goes too.
    EXPECT_EQ(entries[1].duration, 2048);
    EXPECT_EQ(entries[1].notes[0].flags & NF_TIESTART, 0u);
    // The absorbed entry is emptied in place and the count stays 3, so the positions of the other
    // entries hold and whoever reads the frame must expect a slot without notes.
    EXPECT_EQ(entries[2].flags & EF_NOTE, 0u);
    EXPECT_EQ(entries[2].numNotes, 0);
    EXPECT_EQ(frame.count, 3);
}

// The pair overload gets a null next entry and the frame overload a single entry. Both must return
// false and leave the duration alone, even with all three switches on.
TEST(MinimizeRestsFrame, NothingWithoutAPair) {
    EXENTRY entry{};
    entry.flags = EF_NOTE;
    entry.duration = 1024;
    entry.actdur = 1024;
    EXTGF2005a frame;
    frame.entries = &entry;
    frame.count = 1;
    EXENTRY* next = nullptr;
    EXTGF2005a* f = &frame;
    EXPECT_FALSE(MinimizeRests(&entry, next, f, 0, 1, true, true, true, Meter(4, 1024)));
    EXPECT_FALSE(MinimizeRests(&frame, true, true, true, Meter(4, 1024)));
    EXPECT_EQ(entry.duration, 1024);
}

} // namespace
