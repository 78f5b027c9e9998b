// The simultaneous-note grid: steps and rows from the layer frames, padding, grace notes, hidden
// entries, run order and repeated rows; neighbouring positions and sounding tests over staves;
// sorting a step; loading the layers; close notes moved sideways.
#include "tninfo.h"

#include "fakeframehost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kV2 = EF_VOICE2;
constexpr uint32_t kUp = EF_STEMUP;

// A note or chord at `edu` on the given levels; no levels: a rest.
EXENTRY E(int edu, int dur, std::vector<int> levels = {0}, uint32_t flags = 0) {
    // The start position goes into elldur and the sounding length into actdur. Levels are stored
    // in the order given, so chords are written from the lowest note up. The number of levels must
    // fit the entry's notes array, as nothing checks it here.
    EXENTRY e;
    e.elldur = edu;
    e.duration = int16_t(dur);
    e.actdur = dur;
    // Without levels EF_NOTE stays unset, which is what makes the entry a rest.
    e.flags = flags | (levels.empty() ? 0 : EF_NOTE);
    e.numNotes = int16_t(levels.size());
    for (size_t k = 0; k < levels.size(); ++k)
        e.notes[k].harmLev = int16_t(levels[k]);
    return e;
}
// A grace note has a written duration but an actdur of 0. It takes no time, so the entry after it
// starts at the same EDU.
EXENTRY GraceAt(int edu) {
    EXENTRY e = E(edu, 256, {0}, EF_GRACE);
    e.actdur = 0;
    return e;
}

using Layers = std::vector<std::vector<EXENTRY>>; // layer 1, 2, ...

// Steps as text: "edu: layer/entry.note ..." with "v" after a voice-2 row.
std::vector<std::string> Describe(const TNInfo& g) {
    std::vector<std::string> out;
    for (int s = 0; s < g.steps; ++s) {
        const TStepDesc& st = g.step[s];
        std::string line = std::to_string(st.edu) + ":";
        for (int r = 0; r < st.rows; ++r) {
            const TStepRow& row = st.row[r];
            // Layers print from 1, entries and notes from 0: "1/0.2" is note 2 of the first entry
            // in layer 1. A rest's row prints note 0.
            line += " " + std::to_string(row.layer + 1) + "/" + std::to_string(row.entry) + "." +
                    std::to_string(row.note) + (row.voice ? "v" : "");
        }
        out.push_back(line);
    }
    return out;
}

class TNInfoTest : public ::testing::Test {
  protected:
    // Runs after each test of the fixture. Freeing comes first, so the comparison then shows any
    // frame that was loaded, by the test or by the tested function, and not released.
    void TearDown() override {
        FreeLayers(frames);
        EXPECT_EQ(host.loads, host.frees);
    }
    int Load(const Layers& layers, const char* skip = "") {
        // Layers the test does not give become empty vectors, not empty optionals. An empty
        // optional stands for a layer that fails to load, which is a different case.
        for (size_t l = 0; l < 4; ++l)
            host.layers[l] =
                l < layers.size() ? std::optional(layers[l]) : std::optional(std::vector<EXENTRY>{});
        return LoadLayers(0, 1, 1, frames, AnsiString(skip));
    }
    // Loads the layers and builds the grid for positions 0 to 4096. Tests that fill more than once
    // call FreeLayers in between, so that the loads and frees counted by TearDown match. The
    // result is that of FillNInfo alone; the count from Load is not used.
    bool Fill(const Layers& layers, bool keepVoices = true, bool keepLayers = true, bool drop = false,
              bool hidden = false, const char* skip = "") {
        Load(layers, skip);
        return FillNInfo(grid, 1, 1, 0, 4096, frames, AnsiString(skip), keepVoices, keepLayers, drop, hidden);
    }
    FakeFrameHost host;
    EXTGF2005a* frames[FRAME_LAYERS] = {};
    TNInfo grid;
};

TEST_F(TNInfoTest, StepsAndRows) {
    // Padding keeps a layer in the same rows throughout. Where a two-note chord gives way to a
    // single note at 2048, that note's row is written twice, and layer 2 stays in the third row.
    struct Case {
        const char* name;
        Layers layers;
        std::vector<std::string> steps;
        // Rows of each layer summed over all steps, padding copies included: a layer padded to two
        // rows in four steps counts 8.
        std::vector<int> layerRows;
        bool hidden = false;
        const char* skip = "";
    } cases[] = {
        {"whole note sounds on in every step of four quarters",
         {{E(0, 4096)}, {E(0, 1024), E(1024, 1024), E(2048, 1024), E(3072, 1024)}},
         {"0: 1/0.0 2/0.0", "1024: 1/0.0 2/1.0", "2048: 1/0.0 2/2.0", "3072: 1/0.0 2/3.0"},
         {4, 4, 0, 0}},
        {"entry 2 EDU late joins the step before its own",
         {{E(0, 4096)}, {E(2, 4094)}},
         {"0: 1/0.0 2/0.0", "2: 1/0.0 2/0.0"},
         {2, 2, 0, 0}},
        {"entry 4 EDU late keeps to its own step",
         {{E(0, 4096)}, {E(4, 4092)}},
         {"0: 1/0.0", "4: 1/0.0 2/0.0"},
         {2, 1, 0, 0}},
        // The first entry ends 2 EDU after step 1024; the second starts 2 EDU after it.
        {"an entry that ends within 3 EDU of a step stays out",
         {{E(0, 1026), E(1026, 3070)}, {E(1024, 3072)}},
         {"0: 1/0.0", "1024: 1/1.0 2/0.0", "1026: 1/1.0 2/0.0"},
         {3, 2, 0, 0}},
        {"chord enters from its top note down",
         {{E(0, 4096, {0, 2, 4})}},
         {"0: 1/0.2 1/0.1 1/0.0"},
         {3, 0, 0, 0}},
        {"grace note gets its own step and the note moves behind it",
         {{GraceAt(0), E(0, 4096)}},
         {"0: 1/0.0", "1: 1/1.0"},
         {2, 0, 0, 0}},
        // The note after the grace note moves before the first pass, which makes its step for
        // every layer; the grace note shares no step with layer 1's note.
        {"a grace note in a later layer gives every pass the same steps",
         {{E(0, 2048), E(2048, 2048)},
          {E(0, 1024), GraceAt(1024), E(1024, 1024), E(2048, 1024), E(3072, 1024)}},
         {"0: 1/0.0 2/0.0", "1024: 1/0.0 2/2.0", "1025: 1/0.0 2/2.0", "2048: 1/1.0 2/3.0",
          "3072: 1/1.0 2/4.0"},
         {5, 5, 0, 0}},
        {"voice 2 follows voice 1 in the rows",
         {{E(0, 2048, {0}, EF_V2LAUNCH), E(0, 1024, {4}, kV2), E(1024, 1024, {4}, kV2), E(2048, 2048)}},
         {"0: 1/0.0 1/1.0v", "1024: 1/0.0 1/2.0v", "2048: 1/3.0"},
         {5, 0, 0, 0}},
        {"a shorter step is padded with copies of its last row",
         {{E(0, 2048, {0, 2}), E(2048, 2048)}, {E(0, 1024), E(1024, 1024), E(2048, 1024), E(3072, 1024)}},
         {"0: 1/0.1 1/0.0 2/0.0", "1024: 1/0.1 1/0.0 2/1.0", "2048: 1/1.0 1/1.0 2/2.0",
          "3072: 1/1.0 1/1.0 2/3.0"},
         {8, 4, 0, 0}},
        {"hidden rest makes no row when hidden entries are left out",
         {{E(0, 4096)}, {E(0, 4096, {}, EF_PLACEHOLDER)}},
         {"0: 1/0.0"},
         {1, 0, 0, 0},
         true},
        {"hidden rest counts otherwise",
         {{E(0, 4096)}, {E(0, 4096, {}, EF_PLACEHOLDER)}},
         {"0: 1/0.0 2/0.0"},
         {1, 1, 0, 0}},
        {"skipped layers make no rows",
         {{E(0, 4096)}, {E(0, 2048)}, {E(0, 1024)}, {E(0, 512)}},
         {"0: 1/0.0 3/0.0"},
         {1, 0, 1, 0},
         false,
         "24"},
    };
    for (const Case& c : cases) {
        FreeLayers(frames);
        ASSERT_TRUE(Fill(c.layers, true, true, false, c.hidden, c.skip)) << c.name;
        EXPECT_EQ(Describe(grid), c.steps) << c.name;
        // The step after the last one carries NINFO_END as its row count, so a reader can find the
        // end without knowing the number of steps.
        EXPECT_EQ(grid.step[grid.steps].rows, NINFO_END) << c.name;
        EXPECT_EQ(std::vector<int>(grid.layerRows, grid.layerRows + 4), c.layerRows) << c.name;
    }
}

TEST_F(TNInfoTest, StepFlagsAndRuns) {
    // Layer 1: a rest then a chord with stems up; layer 2: voice 1 with voice-2 runs that change stem.
    ASSERT_TRUE(Fill({{E(0, 1024, {}), E(1024, 3072, {0, 2}, kUp)},
                      {E(0, 4096, {-3}, EF_V2LAUNCH), E(0, 1024, {5}, kV2 | kUp),
                       E(1024, 1024, {5}, kV2 | kUp), E(2048, 2048, {4}, kV2)}}));
    EXPECT_EQ(Describe(grid),
              (std::vector<std::string>{"0: 1/0.0 1/0.0 2/0.0 2/1.0v", "1024: 1/1.1 1/1.0 2/0.0 2/2.0v",
                                        "2048: 1/1.1 1/1.0 2/0.0 2/3.0v"}));
    // Rows of rests do not count as note rows. At step 0 layer 1 has a rest and its padding copy,
    // so only 2 of the 4 rows are notes.
    struct StepFlags {
        int noteRows, allRests;
    } flags[] = {{2, 1}, {4, 0}, {4, 0}};
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(grid.step[s].noteRows, flags[s].noteRows) << s;
        EXPECT_EQ(grid.step[s].allRests, 0) << s; // layer 2 enters notes in every step
        EXPECT_EQ(grid.step[s].mark, 0) << s;
    }
    EXPECT_EQ(grid.rows, 4);
    // Each run is a block of rows over a range of steps. Its notes are summed over those steps:
    // the first run has a rest at step 0 and a two-note chord at step 1, which makes 2. Rests do
    // not spoil allStemsUp either, since that run still reports 1.
    struct Run {
        int layer, voice, rows, notes, firstStep, lastStep, firstRow, lastRow, allStemsUp;
    } runs[] = {
        // The voice-2 stem turns at 2048: every pass begins a new run there.
        {0, 0, 2, 2, 0, 1, 0, 1, 1}, {0, 0, 2, 2, 2, 2, 0, 1, 1}, {1, 0, 1, 2, 0, 1, 2, 2, 0},
        {1, 0, 1, 1, 2, 2, 2, 2, 0}, {1, 1, 1, 2, 0, 1, 3, 3, 1}, {1, 1, 1, 1, 2, 2, 3, 3, 0},
    };
    // The loop below indexes grid.parts by the expected runs, so a wrong count has to end the test
    // first.
    ASSERT_EQ(grid.parts.size(), std::size(runs));
    for (size_t k = 0; k < std::size(runs); ++k) {
        const TNInfoPart& p = grid.parts[k];
        const Run& r = runs[k];
        EXPECT_EQ((std::vector<int>{p.layer, p.voice, p.rows, p.notes, p.firstStep, p.lastStep, p.firstRow,
                                    p.lastRow, p.allStemsUp}),
                  (std::vector<int>{r.layer, r.voice, r.rows, r.notes, r.firstStep, r.lastStep, r.firstRow,
                                    r.lastRow, r.allStemsUp}))
            << "run " << k;
    }
}

// Undoing the grace rule puts the moved entries back and gives each step the position its music
// has: a grace step and the step of its note share one.
TEST_F(TNInfoTest, UndoGraceMovesGivesTheMusicItsPositions) {
    struct Case {
        const char* name;
        Layers layers;
        std::vector<int> steps;           // the steps' positions after the undo
        std::vector<bool> grace;          // which steps hold grace notes
        // During the fill the note behind a grace note at 1024 is moved to 1025; after the undo
        // both are at 1024 again. In the third case the moved note is within 3 EDU of step 1024
        // and takes layer 2's row there, so no step counts as a grace step.
        std::vector<std::vector<int>> at; // each layer's entry positions after the undo
    } cases[] = {
        {"one grace note",
         {{E(0, 1024), GraceAt(1024), E(1024, 1024), E(2048, 2048)}},
         {0, 1024, 1024, 2048},
         {false, true, false, false},
         {{0, 1024, 1024, 2048}}},
        {"two grace notes",
         {{GraceAt(0), GraceAt(0), E(0, 4096)}},
         {0, 0, 0},
         {true, true, false},
         {{0, 0, 0}}},
        // Layer 1's note starts at 1024 and keeps that step; the step made by layer 2's moved
        // note stands at 1024 as well.
        {"a grace note behind another layer's note",
         {{E(0, 1024), E(1024, 3072)}, {E(0, 1024), GraceAt(1024), E(1024, 3072)}},
         {0, 1024, 1024},
         {false, false, false},
         {{0, 1024}, {0, 1024, 1024}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeLayers(frames);
        ASSERT_TRUE(Fill(c.layers));
        // Makes sure that the fill did record moves. Otherwise the empty list checked after the
        // undo would prove nothing.
        EXPECT_FALSE(grid.graceMoves.empty());
        UndoGraceMoves(grid, frames);
        EXPECT_TRUE(grid.graceMoves.empty());
        std::vector<int> steps;
        std::vector<bool> grace;
        for (int s = 0; s < grid.steps; ++s) {
            steps.push_back(grid.step[s].edu);
            // GraceStep looks the entries up through the frames, so they must still be loaded at
            // this point.
            grace.push_back(GraceStep(grid.step[s], frames));
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(grace, c.grace);
        for (size_t l = 0; l < c.at.size(); ++l) {
            std::vector<int> at;
            for (int k = 0; k < frames[l]->count; ++k)
                at.push_back(int32_t(frames[l]->entries[k].elldur));
            EXPECT_EQ(at, c.at[l]) << "layer " << l + 1;
        }
    }
}

TEST_F(TNInfoTest, AGraceNoteLeadsToTheNextEntryOfItsVoice) {
    Load({{GraceAt(0), E(0, 2048, {0}, EF_V2LAUNCH), E(0, 1024, {4}, kV2), GraceAt(1024), E(2048, 2048)}});
    // GraceAt takes no flags, so the voice is set on the loaded entry. Entry 3 is then a voice-2
    // grace note, and entry 4, in voice 1, is no longer an answer for it; with the flag removed
    // again it is.
    frames[0]->entries[3].flags |= kV2;
    EXPECT_EQ(GraceMainEntry(*frames[0], 0), 1);
    EXPECT_EQ(GraceMainEntry(*frames[0], 3), -1) << "no voice-2 entry follows it";
    frames[0]->entries[3].flags &= ~kV2;
    EXPECT_EQ(GraceMainEntry(*frames[0], 3), 4);
}

TEST_F(TNInfoTest, FailsWhenTheStepsRunOut) {
    std::vector<EXENTRY> many;
    // The starts are 10 EDU apart, too far for entries to join a neighbouring step, and the last
    // one is at 2990, inside the measure. All 300 would therefore need steps of their own, more
    // than the grid can take, and the fill must return false.
    for (int k = 0; k < 300; ++k)
        many.push_back(E(k * 10, 10));
    EXPECT_FALSE(Fill({many}));
}

TEST_F(TNInfoTest, LowerVoiceRunsMoveBelow) {
    struct Case {
        const char* name;
        Layers layers;
        bool keepVoices, keepLayers;
        std::vector<std::string> steps;
        // Runs move as a whole: the chord goes below layer 2 with both its rows, and its top note
        // still comes first. Only keepLayers holds the layers in place here; with keepVoices alone
        // they still change places.
        int firstLayer; // layer of the first run afterwards
    } cases[] = {
        {"layer 1 below layer 2 by stems",
         {{E(0, 2048, {0}), E(2048, 2048, {0})}, {E(0, 2048, {7}, kUp), E(2048, 2048, {7}, kUp)}},
         false,
         false,
         {"0: 2/0.0 1/0.0", "2048: 2/1.0 1/1.0"},
         1},
        {"kept apart by layer",
         {{E(0, 2048, {0}), E(2048, 2048, {0})}, {E(0, 2048, {7}, kUp), E(2048, 2048, {7}, kUp)}},
         true,
         true,
         {"0: 1/0.0 2/0.0", "2048: 1/1.0 2/1.0"},
         0},
        {"keeping voices apart leaves layers free",
         {{E(0, 4096, {0})}, {E(0, 4096, {7})}},
         true,
         false,
         {"0: 2/0.0 1/0.0"},
         1},
        {"higher first stays", {{E(0, 4096, {7})}, {E(0, 4096, {0})}}, false, false, {"0: 1/0.0 2/0.0"}, 0},
        {"chord run swaps whole",
         {{E(0, 4096, {0, 1})}, {E(0, 4096, {9}, kUp)}},
         false,
         false,
         {"0: 2/0.0 1/0.1 1/0.0"},
         1},
    };
    for (const Case& c : cases) {
        FreeLayers(frames);
        ASSERT_TRUE(Fill(c.layers, c.keepVoices, c.keepLayers)) << c.name;
        EXPECT_EQ(Describe(grid), c.steps) << c.name;
        // The next line reads parts[0], which needs at least one run.
        ASSERT_FALSE(grid.parts.empty()) << c.name;
        EXPECT_EQ(grid.parts[0].layer, c.firstLayer) << c.name;
    }
}

TEST_F(TNInfoTest, VoiceIsBelowWeighsStemsThenLevels) {
    struct Case {
        const char* name;
        EXENTRY a, b;
        bool below;
    } cases[] = {
        {"stem down under stem up, whatever the levels", E(0, 4096, {9}), E(0, 4096, {0}, kUp), true},
        {"stem up over stem down", E(0, 4096, {0}, kUp), E(0, 4096, {9}), false},
        {"same stems, lower average", E(0, 4096, {1}), E(0, 4096, {2}), true},
        {"same stems, higher average", E(0, 4096, {3}), E(0, 4096, {2}), false},
        {"same stems, equal average", E(0, 4096, {2}), E(0, 4096, {2}), false},
        {"rest under a note with stem up", E(0, 4096, {}), E(0, 4096, {0}, kUp), true},
        {"rest over a note with stem down", E(0, 4096, {}), E(0, 4096, {0}), false},
        {"note with stem down over a rest", E(0, 4096, {0}), E(0, 4096, {}), true},
        {"two rests", E(0, 4096, {}), E(0, 4096, {}), false},
    };
    for (const Case& c : cases) {
        FreeLayers(frames);
        // Fill keeps voices and layers apart by default. That leaves run 0 as a and run 1 as b; if
        // the fill were free to reorder, the two could already have changed places before the
        // comparison.
        ASSERT_TRUE(Fill({{c.a}, {c.b}})) << c.name;
        ASSERT_EQ(grid.parts.size(), 2u) << c.name;
        EXPECT_EQ(VoiceIsBelow(0, 1, grid, frames), c.below) << c.name;
    }
}

TEST_F(TNInfoTest, RepeatedRowsAreDropped) {
    // Step 1024 is the only full one; its padding copy repeats the row before it.
    const Layers layers{{E(0, 1024, {0, 2}), E(1024, 3072)}, {E(1024, 3072)}};
    ASSERT_TRUE(Fill(layers));
    EXPECT_EQ(Describe(grid), (std::vector<std::string>{"0: 1/0.1 1/0.0", "1024: 1/1.0 1/1.0 2/0.0"}));
    FreeLayers(frames);
    // The same layers again, now with repeated rows dropped.
    ASSERT_TRUE(Fill(layers, true, true, true));
    EXPECT_EQ(Describe(grid), (std::vector<std::string>{"0: 1/0.1 1/0.0", "1024: 1/1.0 2/0.0"}));
    EXPECT_EQ(grid.rows, 2);
    // Layer 1 has two rows at step 0 and one at 1024 once the copy is gone; with the copy it would
    // be 4.
    EXPECT_EQ(grid.layerRows[0], 3);
    // Different notes are never dropped.
    FreeLayers(frames);
    ASSERT_TRUE(Fill({{E(0, 4096, {0, 2, 4})}}, true, true, true));
    EXPECT_EQ(Describe(grid), (std::vector<std::string>{"0: 1/0.2 1/0.1 1/0.0"}));
}

TEST_F(TNInfoTest, ClearEmptiesEverything) {
    ASSERT_TRUE(Fill({{E(0, 4096)}}));
    // A fill leaves the mark at 0, so it is set by hand; otherwise the check after clear would
    // pass without anything being reset.
    grid.step[0].mark = 1;
    grid.clear();
    EXPECT_EQ(grid.steps, 0);
    EXPECT_EQ(grid.rows, 0);
    EXPECT_EQ(grid.layerRows[0], 0);
    EXPECT_EQ(grid.step[0].mark, 0);
    // With a single step filled, step 1 held the end mark NINFO_END. Clearing has to reset that
    // too, not only the steps in use.
    EXPECT_EQ(grid.step[1].rows, 0);
    EXPECT_TRUE(grid.parts.empty());
}

TEST_F(TNInfoTest, SortStepOrdersByLevel) {
    // The rows enter as 5, 9, -2, 0: by layer, and within the chord from the top down. Sorting
    // turns this into one order from the lowest level up, across all layers.
    ASSERT_TRUE(Fill({{E(0, 4096, {5})}, {E(0, 4096, {-2, 9})}, {E(0, 4096, {0})}}));
    ASSERT_TRUE(SortStep(grid.step[0], frames));
    std::vector<int> levels;
    for (int r = 0; r < grid.step[0].rows; ++r) {
        const TStepRow& row = grid.step[0].row[r];
        // A row holds only indexes, so its level is found through the frame of its layer.
        levels.push_back(frames[row.layer]->entries[row.entry].notes[row.note].harmLev);
    }
    EXPECT_EQ(levels, (std::vector<int>{-2, 0, 5, 9}));
}

TEST_F(TNInfoTest, LoadLayersSkipsAndCounts) {
    struct Case {
        const char* skip;
        std::vector<bool> loaded;
        // The returned number counts layers that hold entries, not layers that loaded. With
        // nothing skipped all four frames exist, but two are empty, so the result is 2.
        int holding;
    } cases[] = {{"", {true, true, true, true}, 2},
                 {"24", {true, false, true, false}, 1},
                 {"1234", {false, false, false, false}, 0}};
    for (const Case& c : cases) {
        FreeLayers(frames);
        EXPECT_EQ(Load({{E(0, 4096)}, {E(0, 4096)}, {}, {}}, c.skip), c.holding) << c.skip;
        for (int l = 0; l < 4; ++l)
            EXPECT_EQ(frames[l] != nullptr, c.loaded[size_t(l)]) << c.skip << " layer " << l + 1;
    }
    // Skipping affects only the loading, so the host still has the entries of layers 1 and 2 from
    // the last case. The count therefore stays 2, while layer 3 is left without a frame.
    host.layers[2].reset(); // a layer that does not load
    FreeLayers(frames);
    EXPECT_EQ(LoadLayers(0, 1, 1, frames, AnsiString("")), 2);
    EXPECT_EQ(frames[2], nullptr);
    FreeLayers(frames);
    for (EXTGF2005a* f : frames)
        EXPECT_EQ(f, nullptr);
}

TEST_F(TNInfoTest, MultiLayerPositioning) {
    // Takes the entry by value and returns it with a horizontal shift. Any case that expects true
    // has such an entry.
    auto moved = [](EXENTRY e) {
        e.posi = 12;
        return e;
    };
    struct Case {
        const char* name;
        Layers layers;
        int edu;
        // True needs a step at the position and two notes no more than a second apart, at least
        // one of them shifted. A padding copy has the same level as its own note and must not pass
        // for a unison.
        bool found;
    } cases[] = {
        {"a second apart, one moved", {{E(0, 4096, {4})}, {moved(E(0, 4096, {5}))}}, 0, true},
        {"unison, one moved", {{moved(E(0, 4096, {4}))}, {E(0, 4096, {4})}}, 0, true},
        {"a second apart, none moved", {{E(0, 4096, {4})}, {E(0, 4096, {5})}}, 0, false},
        {"a third apart", {{E(0, 4096, {4})}, {moved(E(0, 4096, {6}))}}, 0, false},
        {"no step there", {{E(0, 4096, {4})}, {moved(E(0, 4096, {5}))}}, 1024, false},
        {"a moved note against a rest", {{moved(E(0, 4096, {4}))}, {E(0, 4096, {}, 0)}}, 0, false},
        {"a moved note against its own padding copy",
         {{moved(E(0, 4096, {4}))}, {E(0, 4096, {0, 2})}, {E(0, 4096, {9})}},
         0,
         false},
        {"no entries", {}, 0, false},
    };
    for (const Case& c : cases) {
        for (size_t l = 0; l < 4; ++l)
            host.layers[l] =
                l < c.layers.size() ? std::optional(c.layers[l]) : std::optional(std::vector<EXENTRY>{});
        // The function loads its own frames and the fixture's array stays empty here, so the count
        // in TearDown shows whether it frees what it loads.
        EXPECT_EQ(GotMultiLayerPositioningAt(0, 1, 1, c.edu), c.found) << c.name;
    }
}

// Frames of several staves built in the test.
struct Staves {
    // The frames point into these vectors. Holding each one through a unique_ptr keeps its address
    // fixed while the outer vector grows.
    std::vector<std::unique_ptr<std::vector<EXENTRY>>> entries;
    // Owns the frames; cells only points to them, so the pointers are good as long as the Staves
    // object lives.
    std::vector<std::unique_ptr<EXTGF2005a>> owned;
    size_t n;
    // One row of FRAME_LAYERS pointers for each staff. make_unique sets them to null, so a layer
    // that the test does not give has no frame.
    std::unique_ptr<EXTGF2005a*[][FRAME_LAYERS]> cells;
    explicit Staves(const std::vector<Layers>& staves)
        : n(staves.size()), cells(std::make_unique<EXTGF2005a*[][FRAME_LAYERS]>(staves.size())) {
        for (size_t k = 0; k < n; ++k)
            for (size_t l = 0; l < staves[k].size(); ++l) {
                // Copies the entries, so the layers passed to the constructor may be temporaries.
                entries.push_back(std::make_unique<std::vector<EXENTRY>>(staves[k][l]));
                owned.push_back(std::make_unique<EXTGF2005a>());
                owned.back()->entries = entries.back()->data();
                owned.back()->count = int16_t(staves[k][l].size());
                cells[k][l] = owned.back().get();
            }
    }
    // Array serves the overloads that walk several staves together with N(); Cell gives the layers
    // of one staff to those that take a single one.
    EXTGF2005a* (*Array())[FRAME_LAYERS] { return cells.get(); }
    EXTGF2005a* (&Cell(size_t k))[FRAME_LAYERS] { return cells[k]; }
    int N() const { return int(n); }
};

TEST(TNInfoPositions, NeighbouringPositionsOverStaves) {
    Staves s({{{E(0, 1024), E(1024, 1024), E(2048, 1024), E(3072, 1024)}},
              {{E(0, 2048)}, {E(0, 2048, {}), E(2048, 512), E(2560, 1536)}}});
    // Both searches are strict and look at every staff and layer, rests included. From 2048 the
    // next position is 2560, from staff 2, and the previous is 1024, from staff 1. With nothing
    // later the result is NINFO_NO_EDU; with nothing earlier it is 0, the same as a real position
    // 0.
    struct Case {
        int edu, next, prev;
    } cases[] = {{-1, 0, 0},
                 {0, 1024, 0},
                 {1024, 2048, 0},
                 {2048, 2560, 1024},
                 {2600, 3072, 2560},
                 {3072, NINFO_NO_EDU, 2560},
                 {9000, NINFO_NO_EDU, 3072}};
    for (const Case& c : cases) {
        EXPECT_EQ(nextEDU(s.Array(), c.edu, s.N()), c.next) << c.edu;
        EXPECT_EQ(prevEDU(s.Array(), c.edu, s.N()), c.prev) << c.edu;
    }
    // Staff 2 alone has no start between 0 and 2048, so the result is 0 here, whereas 2049 already
    // finds 2048.
    EXPECT_EQ(prevEDU(s.Cell(1), 2048), 0);
    EXPECT_EQ(prevEDU(s.Cell(1), 2049), 2048);
}

TEST(TNInfoPositions, SoundingAtAPosition) {
    // Staff 1: rests only; staff 2: a half note, then eighth notes.
    Staves s({{{E(0, 2048, {}), E(2048, 2048, {})}}, {{E(0, 2048), E(2048, 512), E(2560, 1536)}}});
    // At 1024 the half note and the rest still sound from 0, so not everything starts there. At
    // 4096 every entry has ended; with nothing sounding, both questions are answered true.
    struct Case {
        int edu;
        bool allStart, allRests;
    } cases[] = {{0, true, false},
                 {1024, false, false},
                 {2048, true, false},
                 {2304, false, false},
                 {4096, true, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(AllNotesStart(s.Array(), c.edu, s.N()), c.allStart) << c.edu;
        EXPECT_EQ(AllRests(s.Array(), c.edu, s.N()), c.allRests) << c.edu;
    }
    // A staff count of 1 limits the test to the first staff, which has only rests.
    EXPECT_TRUE(AllRests(s.Array(), 1024, 1));
    EXPECT_FALSE(AllNotesStart(s.Array(), 1024, 1)); // a rest still sounding counts too
}

TEST(TNInfoPositions, NextPositionTellsANewVoice2Run) {
    struct Case {
        const char* name;
        std::vector<EXENTRY> frame;
        int edu, next;
        // A run is new when voice 2 comes after voice 1 or when its stem turns. Voice 2 as the
        // very first entry of the frame does not count as new.
        bool newRun;
    } cases[] = {
        {"voice 2 after voice 1",
         {E(0, 2048, {0}, EF_V2LAUNCH), E(1024, 1024, {4}, kV2 | kUp)},
         0,
         1024,
         true},
        {"voice 2 going on",
         {E(0, 2048, {0}, EF_V2LAUNCH), E(0, 1024, {4}, kV2 | kUp), E(1024, 1024, {4}, kV2 | kUp)},
         0,
         1024,
         false},
        {"voice 2 turning its stem",
         {E(0, 2048, {0}, EF_V2LAUNCH), E(0, 1024, {4}, kV2 | kUp), E(1024, 1024, {4}, kV2)},
         0,
         1024,
         true},
        {"voice 2 first in the frame", {E(512, 1024, {4}, kV2)}, 0, 512, false},
        {"nothing after", {E(0, 4096)}, 0, NINFO_NO_EDU, false},
    };
    for (const Case& c : cases) {
        Staves s({{c.frame}});
        // Starts as the opposite of what is expected, so the check passes only if the call sets
        // it, even when there is no next position.
        bool newRun = !c.newRun;
        EXPECT_EQ(nextEDU(s.Cell(0), c.edu, newRun), c.next) << c.name;
        EXPECT_EQ(newRun, c.newRun) << c.name;
    }
}

TEST(TNInfoPositions, NextPositionOverStrands) {
    Staves s({{{E(0, 1024), E(1024, 1024), E(2048, 2048)}, {E(0, 512), E(512, 3584)}}});
    struct Case {
        // Strand k stands at entry index[k] of layer layer[k]. The result is the earliest start
        // among the entries after those indexes: from {0, 0} at EDU 0 the candidates are 1024 in
        // layer 1 and 512 in layer 2, giving 512. From {1, 1} layer 2 has nothing left, so layer 1
        // gives 2048.
        std::vector<int> index;
        std::vector<uint8_t> layer;
        int edu, next;
    } cases[] = {
        {{0, 0}, {0, 1}, 0, 512},          {{1, 1}, {0, 1}, 0, 2048},
        {{0, 0}, {0, 1}, 1024, 2048}, // the first entry after the index must also lie after the position
        {{2, 1}, {0, 1}, 0, NINFO_NO_EDU}, {{0}, {3}, 0, NINFO_NO_EDU}, // a strand of a layer without a frame
    };
    for (const Case& c : cases) {
        // The call gets copies, so that they can be compared with the case's own indexes
        // afterwards.
        std::vector<int> index = c.index;
        std::vector<uint8_t> layer = c.layer;
        EXPECT_EQ(nextEDU(s.Cell(0), index.data(), layer.data(), int(index.size()), c.edu), c.next);
        EXPECT_EQ(index, c.index); // the indexes are only read
    }
}

} // namespace
