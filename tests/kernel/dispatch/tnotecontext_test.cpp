// The measure caches and the walks to the notes before and after a note, across measure bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../score/scorefixture.h"
#include "commandglobals.h"
#include "scoretext/scoretext.h"
#include "tnotecontext.h"
#include "transposedview.h"

namespace {

// The walks read two globals: the view flag, which decides the displayed key, and _DocRegion,
// whose end measure stops a walk ahead. Both are set before each test and put back after it.
struct NoteContextTest : ScoreTest {
    void SetUp() override {
        ScoreTest::SetUp();
        transposed = false;
        _DocRegion = Region(1, 1, 0, 1, 1, 0);
    }
    void TearDown() override {
        transposed = false;
        _DocRegion = EREGION{};
        ScoreTest::TearDown();
    }
    void Build(const std::string& text, int endMeasure) {
        host::scoretext::ParseError error;
        ASSERT_TRUE(host::scoretext::BuildFromText(text, &error)) << error.Text();
        // The document's end is given separately from the music, so a case can hold notes beyond
        // it. AheadStopsAtTheDocumentsEnd has music in measure 3 but ends at 2, and E4 is not
        // found.
        _DocRegion.end.measure = int16_t(endMeasure);
    }
};

// Lists the measure numbers in the cache's own order, without sorting, because that order is
// itself tested.
std::vector<int> Held(const TMeasureContents& c) {
    std::vector<int> out;
    for (const auto& m : c.measures)
        out.push_back(m->measure);
    return out;
}

// Turns a missing note into 0, the value the case table uses for none.
int Id(const EXNOTE* n) {
    return n ? n->noteID : 0;
}

// Preset into the key variables. It is no key used here, so finding it afterwards proves that the
// walk did not write that key.
constexpr int kUnset = -99;
constexpr int kG = 1;       // G major
// The low byte FE is -2 as a signed byte, hence two flats, and the high byte 1 is the minor mode.
constexpr int kGm = 0x01FE; // G minor: two flats, mode 1

struct WalkCase {
    const char* name;
    const char* music; // of staff 1, layer 1, from measure 1
    int end;           // the document's last measure
    bool ahead;
    // Handed to the backward walk only, as the forward one has no such parameter and passes over
    // repeats in each case.
    bool anyPitch;
    // The starting note. Measures count from 1, entry and note from 0. If the neighbouring entry
    // has fewer notes, its last one is taken: from note 2 of the chord C4 E4 G4 the walk goes to
    // the lone A4.
    int measure, entry, note;
    // The first is the note nearer to the start and the second lies beyond it, in either
    // direction.
    int first, second;     // note IDs, 0 for none
    // A key is written only when its note lies outside the starting measure, since the caller
    // already knows the key there.
    int key1, key2;        // concert keys after the walk (kUnset: left as preset)
    // The starting measure is not listed, as its frame comes from the caller. Walking back from
    // measure 4 over a rest in 3 to notes in 2 and 1 leaves 1 and 2: measure 3 is dropped once it
    // has proved useless.
    std::vector<int> held; // measures left in the walk's cache
};

// In RepeatsArePassedOver the walk starts at D4 #5. It passes D4 #4, takes C4 #3 as first, passes
// C4 #2 and takes E4 #1 as second. With any pitch allowed, the same start gives #4 and #3. Rests
// are passed over in both directions.
const WalkCase kWalks[] = {
    {"FirstNoteOfTheScoreHasNoneBefore",
     "C4{id=1}:2 D4{id=2}:2",
     1,
     false,
     false,
     1,
     0,
     0,
     0,
     0,
     kUnset,
     kUnset,
     {}},
    {"RepeatsArePassedOver",
     "E4{id=1}:4 C4{id=2}:4 C4{id=3}:4 D4{id=4}:8 D4{id=5}:8",
     1,
     false,
     false,
     1,
     4,
     0,
     3,
     1,
     kUnset,
     kUnset,
     {}},
    {"AnyPitchTakesRepeats",
     "E4{id=1}:4 C4{id=2}:4 C4{id=3}:4 D4{id=4}:8 D4{id=5}:8",
     1,
     false,
     true,
     1,
     4,
     0,
     4,
     3,
     kUnset,
     kUnset,
     {}},
    {"RestsArePassedOver",
     "C4{id=1}:4 r:4 D4{id=2}:4 r:4",
     1,
     true,
     false,
     1,
     0,
     0,
     2,
     0,
     kUnset,
     kUnset,
     {}},
    {"SecondNoteInAnEarlierMeasureTakesItsKeys",
     "C4{id=1}:1 | D4{id=2}:2 E4{id=3}:2",
     2,
     false,
     false,
     2,
     1,
     0,
     2,
     1,
     kUnset,
     kG,
     {1}},
    {"FirstNoteInAnEarlierMeasureTakesItsKeys",
     "C4{id=1}:1 | D4{id=2}:2 E4{id=3}:2",
     2,
     false,
     false,
     2,
     0,
     0,
     1,
     0,
     kG,
     kUnset,
     {1}},
    {"BackWalkDropsTheMeasureAfterTheFirstNote",
     "C4{id=1}:1 | D4{id=2}:1 | r:1 | E4{id=3}:1",
     4,
     false,
     false,
     4,
     0,
     0,
     2,
     1,
     kGm,
     kG,
     {1, 2}},
    {"ChordNoteTakesTheLastNoteOfAShorterEntry",
     "C4{id=1}+E4{id=2}+G4{id=3}:4 A4{id=4}:4 r:4 B4{id=5}:4",
     1,
     true,
     false,
     1,
     0,
     2,
     4,
     5,
     kUnset,
     kUnset,
     {}},
    {"AheadAlwaysSkipsTheSameSpelling",
     "C4{id=1}:4 C4{id=2}:4 D4{id=3}:4 D4{id=4}:4 | E4{id=5}:1",
     2,
     true,
     false,
     1,
     0,
     0,
     3,
     5,
     kUnset,
     kGm,
     {2}},
    {"AheadAcrossMeasuresTakesBothKeys",
     "C4{id=1}:1 | C4{id=2}:2 D4{id=3}:2 | E4{id=4}:1",
     3,
     true,
     false,
     1,
     0,
     0,
     3,
     4,
     kGm,
     kG,
     {2, 3}},
    // E4 in G major and in G minor is one pitch, stored with different alterations.
    {"AheadSkipsTheSamePitchAcrossAKeyChange",
     "E4{id=1}:1 | E4{id=2}:2 F4{id=3}:2 | G4{id=4}:1",
     3,
     true,
     false,
     1,
     0,
     0,
     3,
     4,
     kGm,
     kG,
     {2, 3}},
    {"BothNotesInOneEarlierMeasureTakeItsKeys",
     "C4{id=1}:2 D4{id=2}:2 | E4{id=3}:1",
     2,
     false,
     false,
     2,
     0,
     0,
     2,
     1,
     kG,
     kG,
     {1}},
    {"AheadStopsAtTheDocumentsEnd",
     "C4{id=1}:1 | C4{id=2}:2 D4{id=3}:2 | E4{id=4}:1",
     2,
     true,
     false,
     1,
     0,
     0,
     3,
     0,
     kGm,
     kUnset,
     {2}},
};

class NoteContextWalk : public NoteContextTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(NoteContextWalk, FindsTheTwoNotes) {
    const WalkCase& c = GetParam();
    // G major and G minor by turns: the same tonic keeps the levels of C and D, the key word tells
    // which kind of measure a key came from.
    Build(std::string("staff 1\nmeasure 1 key G\nmeasure 2 key Gm\nmeasure 3 key G\nmeasure 4 key Gm\n"
                      "music 1 1\n") +
              c.music + "\n",
          c.end);
    TNoteContext context(1, 0, 1, 0);
    // The caller loads and owns the starting frame. The walk loads only the other measures, into
    // its cache.
    EXTGF2005a* frame = FX_LoadTGF(0, 1, int16_t(c.measure), 0, 1, FX_VERSION);
    ASSERT_NE(frame, nullptr);
    int key1 = kUnset, shown1 = kUnset, key2 = kUnset, shown2 = kUnset;
    // A value that is not null, so that the walk has to write the pointer itself, with null when
    // there is no note.
    EXNOTE* first = reinterpret_cast<EXNOTE*>(1);
    EXNOTE* second = c.ahead ? context.GetNextTwoNotesDP(frame, c.entry, c.note, c.measure, key1, shown1,
                                                         key2, shown2, first)
                             : context.GetPrevTwoNotesDP(frame, c.entry, c.note, c.measure, key1, shown1,
                                                         key2, shown2, c.anyPitch, first);
    EXPECT_EQ(Id(first), c.first);
    EXPECT_EQ(Id(second), c.second);
    EXPECT_EQ(key1, c.key1);
    EXPECT_EQ(key2, c.key2);
    EXPECT_EQ(shown1, c.key1); // not transposed: the displayed key is the concert key
    EXPECT_EQ(shown2, c.key2);
    // Each direction has its own cache, so only the one that was walked is checked.
    EXPECT_EQ(Held(c.ahead ? context.ahead : context.back), c.held);
    // Freed only after the IDs have been read, because a note found in the starting measure may
    // lie in this frame.
    FX_FreeTGF(frame, FX_VERSION);
}

INSTANTIATE_TEST_SUITE_P(Walks, NoteContextWalk, ::testing::ValuesIn(kWalks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NoteContextTest, BadEntryOrNoteIndexFindsNothing) {
    Build("staff 1\nmeasure 1-2\nmusic 1 1\n C4{id=1}:1 | D4{id=2}:1\n", 2);
    TNoteContext context(1, 0, 1, 0);
    // Measure 2 is used so that the backward walk has a note before it in measure 1. Finding
    // nothing is then due to the bad index and not to a lack of neighbours.
    EXTGF2005a* frame = FX_LoadTGF(0, 1, 2, 0, 1, FX_VERSION);
    ASSERT_NE(frame, nullptr);
    struct {
        // The measure has one entry with one note, so 1 is just past the end for either index and
        // -1 just before the start.
        int entry, note;
    } const cases[] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    for (const auto& c : cases) {
        int k[4] = {kUnset, kUnset, kUnset, kUnset};
        EXNOTE* first = nullptr;
        EXPECT_EQ(context.GetPrevTwoNotesDP(frame, c.entry, c.note, 2, k[0], k[1], k[2], k[3], true, first),
                  nullptr);
        EXPECT_EQ(first, nullptr);
        EXPECT_EQ(context.GetNextTwoNotesDP(frame, c.entry, c.note, 2, k[0], k[1], k[2], k[3], first),
                  nullptr);
        EXPECT_EQ(first, nullptr);
    }
    FX_FreeTGF(frame, FX_VERSION);
}

TEST_F(NoteContextTest, CacheKeepsMeasuresInTheOrderTheyAreAskedFor) {
    Build("staff 1\nmeasure 1-4\nmusic 1 1\n C4:1 | D4:1 | E4:1 | F4:1\n", 4);
    TMeasureContents cache(1, 0, 1, 0);
    TMeasure* three = cache.NeedMeasure(3);
    // A second request must return the measure already held, not load another copy.
    EXPECT_EQ(cache.NeedMeasure(3), three);
    cache.NeedMeasure(1); // below the first: to the front
    cache.NeedMeasure(2); // not below the first: to the back
    cache.NeedMeasure(4);
    // Starting from 3, measure 1 goes to the front, giving 1, 3. Measure 2 is not below 1, so it
    // goes to the back, and so does 4. The list is therefore not sorted in general.
    EXPECT_EQ(Held(cache), (std::vector<int>{1, 3, 2, 4}));
    cache.DisposeOfMeasure(3);
    cache.DisposeOfMeasure(7); // not held
    EXPECT_EQ(Held(cache), (std::vector<int>{1, 2, 4}));
    // After the removal, index 1 holds measure 2, and its frame must still be its own.
    ASSERT_NE(cache.measures[1]->frame, nullptr);
    EXPECT_EQ(cache.measures[1]->frame->measure, 2);
}

TEST_F(NoteContextTest, PreloadReadsFramesAndBothKeys) {
    Build("staff 1 transpose Bb\nmeasure 1 key G\nmeasure 2-3 key F\nmusic 1 1\n"
          " C4:4 D4:4 E4:2 | F4:1 | r:1\n",
          3);
    transposed = true;
    // The two extra arguments are the first and last measure to load at once.
    TMeasureContents cache(1, 0, 1, 0, 1, 3);
    ASSERT_EQ(Held(cache), (std::vector<int>{1, 2, 3}));
    struct {
        int key, shown;
        size_t entries;
    } const expected[] = {{1, 3, 3}, {0x00FF, 1, 1}, {0x00FF, 1, 1}};
    for (size_t i = 0; i < cache.measures.size(); ++i) {
        const TMeasure& m = *cache.measures[i];
        EXPECT_EQ(m.key, expected[i].key) << i;
        EXPECT_EQ(m.displayKey, expected[i].shown) << i;
        EXPECT_EQ(m.scratch.size(), expected[i].entries) << i;
        EXPECT_EQ(size_t(m.Count()), expected[i].entries) << i;
        for (const auto& list : m.scratch)
            for (int v : list)
                EXPECT_EQ(v, 0);
    }
    // Loaded on demand: no scratch lists.
    TMeasureContents empty(1, 0, 1, 0);
    EXPECT_TRUE(empty.measures.empty());
    // The second request below finds the same measure in the cache, with its displayed key worked
    // out as in a preload.
    EXPECT_TRUE(empty.NeedMeasure(1)->scratch.empty());
    EXPECT_EQ(empty.NeedMeasure(1)->displayKey, 3);
}

TEST_F(NoteContextTest, MeasureWithoutFrameIsSkipped) {
    Build("staff 1\nmeasure 1-3\nmusic 1 1\n C4{id=1}:1 | D4{id=2}:1 | E4{id=3}:1\n", 3);
    TNoteContext context(1, 0, 1, 0);
    // A measure the host cannot give a frame for, already in the cache.
    auto hole = std::make_unique<TMeasure>();
    hole->measure = 2;
    context.ahead.measures.push_back(std::move(hole));
    EXTGF2005a* frame = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    ASSERT_NE(frame, nullptr);
    int k[4] = {};
    EXNOTE* first = nullptr;
    EXNOTE* second = context.GetNextTwoNotesDP(frame, 0, 0, 1, k[0], k[1], k[2], k[3], first);
    // D4 in measure 2 is passed over with its missing frame and E4 in measure 3 becomes the first
    // note. That is the document's last measure, so there is no second.
    EXPECT_EQ(Id(first), 3);
    EXPECT_EQ(second, nullptr);
    FX_FreeTGF(frame, FX_VERSION);
}

} // namespace
