// The region driver: the EDU window of a partial selection, the walk's order over measures, staves
// and shown layers, and when frames are saved, freed and left unsaved (hooks, cancel, early end).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../../score/scorefixture.h"
#include "commandglobals.h"
#include "frames/entryframes.h"
#include "frames/shownlayers.h"
#include "mainloop.h"
#include "scoretext/scoretext.h"
#include "tmisckernel.h"
#include "transposedview.h"

namespace {

// A kernel whose entry hooks are the test's: it notes every entry it is given as
// "m<measure> s<slot> l<layer> #<entry number>".
struct ProbeKernel : TMiscKernel {
    // Left empty, it makes EntryHooks return Next for each entry, so a test that sets no hook gets
    // a plain walk that edits nothing.
    std::function<TEntryOutcome(TEntryStep&)> hook;
    std::vector<std::string> visits;
    TEntryOutcome EntryHooks(TEntryStep& s) override {
        const uint32_t number = s.Entry().entryNumber;
        // Noted before the hook runs, so the entry on which a hook stops the frame or ends the run
        // still appears in the list.
        visits.push_back("m" + std::to_string(s.measure) + " s" + std::to_string(s.slot) + " l" +
                         std::to_string(s.layer) + " #" + std::to_string(number));
        return hook ? hook(s) : TEntryOutcome::Next;
    }
};

// Holds both the kernel and the region it runs on. PSelRegion is a global that Run points at the
// member region, so it must be cleared before the fixture goes away.
struct MainLoopTest : ScoreTest {
    EREGION region{};
    ProbeKernel kernel;
    void SetUp() override {
        ScoreTest::SetUp();
        // Layer visibility is host state that outlasts a test. It is reset here and again in
        // TearDown, because HiddenLayerIsNotWalked switches a layer off.
        host::ShowAllLayers();
    }
    void TearDown() override {
        // Run opens the mass edit and leaves it open, so it is ended here. A test that never calls
        // Run has none to end.
        if (kernel.massEdit) FX_EndMassEdit(kernel.massEdit, 0, FX_VERSION);
        PSelRegion = nullptr;
        host::ShowAllLayers();
        host::frames::ForgetFrames();
        ScoreTest::TearDown();
    }
    // The text must parse, otherwise the test fails with the parser's message. ASSERT only leaves
    // this function, so the caller carries on after a failure.
    void Build(const std::string& text) {
        host::scoretext::ParseError error;
        ASSERT_TRUE(host::scoretext::BuildFromText(text, &error)) << error.Text();
    }
    // Copies the region into the fixture so that the pointer stays valid after the call, then
    // opens the mass edit before MainLoop starts. The result is MainLoop's own: true for a
    // finished walk and also for one ended by a hook, false when the user cancels.
    bool Run(EREGION r) {
        region = r;
        PSelRegion = &region;
        kernel.massEdit = FX_StartMassEdit(&region, 100, FX_VERSION);
        return kernel.MainLoop(1);
    }
};

// Entry numbers and horizontal offsets of a cell as the host holds it.
std::vector<std::pair<uint32_t, int>> Cell(int slot, int measure, int layer) {
    std::vector<std::pair<uint32_t, int>> out;
    // A fresh load shows what was saved to the host, not what a hook changed in its own copy of
    // the frame. A cell without a frame yields an empty list.
    EXTGF2005a* f = FX_LoadTGF(0, int16_t(slot), int16_t(measure), int16_t(layer), 1, FX_VERSION);
    if (!f) return out;
    for (int i = 0; i < f->count; ++i) {
        const uint32_t number = f->entries[i].entryNumber;
        const int posi = f->entries[i].posi;
        out.push_back({number, posi});
    }
    // Freed before returning, because FrameTest calls Cell first and then expects no live frames.
    FX_FreeTGF(f, FX_VERSION);
    return out;
}

// The standard edit of these tests. Changing posi is not enough to have the frame saved: the
// changed flag must be set too, as the case EditWithoutChangeIsNotSaved shows.
TEntryOutcome Shift(TEntryStep& s) {
    s.Entry().posi = 7;
    s.changed = true;
    return TEntryOutcome::Next;
}

// One call of HandlePartialMeasureSelection: the region and the measure asked about go in, and
// start and end are the expected window in EDUs, counted from the start of that measure.
struct WindowCase {
    const char* name;
    EREGION region;
    int measure;
    // Zero or a negative value leaves the region's ends unscaled here. With 4096 against the
    // staff's 3 * 1024 = 3072, the ends 1024 and 2048 become 1024 * 3072 / 4096 = 768 and 2048 *
    // 3072 / 4096 = 1536.
    int scoreDuration;
    int start, end;
};

// The largest 32-bit int, used as an end that no entry position can pass. A window that ends here
// is open to the right.
constexpr int kAll = 0x7FFFFFFF;

// Region takes slot, measure and EDU of the start, then the same three of the end. Only the start
// measure takes its lower bound from the region and only the end measure its upper one; a measure
// strictly between gets 0 to kAll.
const WindowCase kWindows[] = {
    {"InnerMeasureIsWhole", Region(1, 1, 512, 1, 3, 1024), 2, 0, 0, kAll},
    {"StartMeasureFromRegionStart", Region(1, 1, 512, 1, 3, 1024), 1, 0, 512, kAll},
    {"EndMeasureToRegionEnd", Region(1, 1, 512, 1, 3, 1024), 3, 0, 0, 1024},
    {"OpenEndKeepsWholeMeasure", Region(1, 1, 0, 1, 3, kAll), 3, 0, 0, kAll},
    {"OneMeasureBothEnds", Region(1, 2, 256, 1, 2, 2048), 2, 0, 256, 2048},
    // The staff's 3/4 over a score duration of 4096: both ends scaled by 3/4.
    {"ScaledToStaffMeter", Region(1, 1, 1024, 1, 1, 2048), 1, 4096, 768, 1536},
    {"NegativeScoreDurationTakesHosts", Region(1, 1, 1024, 1, 1, 2048), 1, -5, 1024, 2048},
};

struct WindowTest : MainLoopTest, testing::WithParamInterface<WindowCase> {};

TEST_P(WindowTest, Window) {
    const WindowCase& c = GetParam();
    Build("staff 1\nmeasure 1-3 time 3/4\n");
    // No case expects -1, so a bound that the call fails to write makes the test fail.
    int start = -1, end = -1;
    HandlePartialMeasureSelection(c.measure, 1, c.region, start, end, c.scoreDuration);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
}

// The name becomes part of the test's name, so it has to be unique within the table and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, WindowTest, testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

// A bar sign starts the next measure. Layers are counted from 1 in this text but from 0 in the
// kernel, so the entries under "layer 2" are noted as l1.
constexpr const char* kTwoStaves =
    "staff 1\nstaff 2\nmeasure 1-2\n"
    "music 1 1\n C4:4,id=1 D4:4,id=2 E4:4,id=3 F4:4,id=4 | G4:2,id=5 A4:2,id=6\n"
    "music 1 1 layer 2\n C5:2,id=7 D5:2,id=8 | E5:1,id=9\n"
    "music 2 1\n C3:1,id=10 | D3:2,id=11 E3:2,id=12\n";

TEST_F(MainLoopTest, WalksMeasuresThenStavesThenLayersInsideTheWindow) {
    Build(kTwoStaves);
    // From beat 2 of measure 1 to beat 3 of measure 2: the entries on both edges are taken.
    EXPECT_TRUE(Run(Region(1, 1, 1024, 2, 2, 2048)));
    // A quarter is 1024 EDUs. In measure 1 the window starts at 1024, so #1, #7 and #10, all at 0,
    // drop out and staff 2 has no visit there. In measure 2 the window ends at 2048, where #6 and
    // #12 start, and both are still taken.
    const std::vector<std::string> expected = {"m1 s1 l0 #2", "m1 s1 l0 #3",  "m1 s1 l0 #4",
                                               "m1 s1 l1 #8", "m2 s1 l0 #5",  "m2 s1 l0 #6",
                                               "m2 s1 l1 #9", "m2 s2 l0 #11", "m2 s2 l0 #12"};
    EXPECT_EQ(kernel.visits, expected);
    EXPECT_EQ(int64_t(kernel.curMeasure), 3); // one past the end measure
    // Each frame loaded during the walk has been freed again, whether or not it held an entry
    // inside the window.
    EXPECT_EQ(host::frames::LiveFrameCount(), 0u);
}

TEST_F(MainLoopTest, HiddenLayerIsNotWalked) {
    Build(kTwoStaves);
    // Index 1 is the text's layer 2, so #9 is missing from the visits although it lies inside the
    // region.
    host::SetLayerShown(1, false);
    EXPECT_TRUE(Run(Region(1, 2, 0, 1, 2, kAll)));
    const std::vector<std::string> expected = {"m2 s1 l0 #5", "m2 s1 l0 #6"};
    EXPECT_EQ(kernel.visits, expected);
}

// One hook with the visits it should cause and the state of the cell reloaded after the run.
// Comparing the two tells an edit that was only made from one that was saved.
struct FrameCase {
    const char* name;
    std::function<TEntryOutcome(TEntryStep&)> hook;
    bool result;
    std::vector<std::string> visits;
    std::vector<std::pair<uint32_t, int>> cell; // staff 1, measure 1, layer 1 afterwards
};

const FrameCase kFrames[] = {
    {"ChangedFrameIsSaved",
     Shift,
     true,
     {"m1 s1 l0 #1", "m1 s1 l0 #2", "m1 s1 l0 #3"},
     {{1, 7}, {2, 7}, {3, 7}}},
    {"EditWithoutChangeIsNotSaved",
     [](TEntryStep& s) {
         // Edits the loaded frame without setting the changed flag, so the reloaded cell still
         // shows 0 for each entry.
         s.Entry().posi = 7;
         return TEntryOutcome::Next;
     },
     true,
     {"m1 s1 l0 #1", "m1 s1 l0 #2", "m1 s1 l0 #3"},
     {{1, 0}, {2, 0}, {3, 0}}},
    {"StopFrameLeavesTheRestUnvisited",
     [](TEntryStep& s) {
         // The edit comes before the outcome is returned, so entry 2 is moved as well. StopFrame
         // ends only the visits: the frame is still saved, with entry 3 at its old 0.
         Shift(s);
         return s.Entry().entryNumber == 2 ? TEntryOutcome::StopFrame : TEntryOutcome::Next;
     },
     true,
     {"m1 s1 l0 #1", "m1 s1 l0 #2"},
     {{1, 7}, {2, 7}, {3, 0}}},
    {"EndRunLeavesTheFrameUnsaved",
     [](TEntryStep& s) {
         // Entry 1 was already edited and flagged, yet it comes back as 0. Saving therefore
         // happens once per frame after its entries, and EndRun leaves before that point, though
         // MainLoop still returns true.
         Shift(s);
         return s.Entry().entryNumber == 2 ? TEntryOutcome::EndRun : TEntryOutcome::Next;
     },
     true,
     {"m1 s1 l0 #1", "m1 s1 l0 #2"},
     {{1, 0}, {2, 0}, {3, 0}}},
};

struct FrameTest : MainLoopTest, testing::WithParamInterface<FrameCase> {};

TEST_P(FrameTest, Frame) {
    const FrameCase& c = GetParam();
    Build("staff 1\nmeasure 1-2\nmusic 1 1\n C4:4,id=1 D4:4,id=2 E4:2,id=3\n");
    kernel.hook = c.hook;
    EXPECT_EQ(Run(Region(1, 1, 0, 1, 1, kAll)), c.result);
    EXPECT_EQ(kernel.visits, c.visits);
    EXPECT_EQ(Cell(1, 1, 0), c.cell);
    EXPECT_EQ(host::frames::LiveFrameCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameTest, testing::ValuesIn(kFrames),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainLoopTest, DeleteFlagRemovesTheEntryAndVisitsTheOneMovedIntoItsPlace) {
    Build("staff 1\nmeasure 1\nmusic 1 1\n C4:4,id=1 D4:4,id=2 E4:2,id=3\n");
    kernel.hook = [this](TEntryStep& s) {
        // Assigned on each visit, so the flag is true for entry 2 only. Entry 3 then slides from
        // index 2 to index 1, and the walk must stay on that index or it would miss it.
        kernel.deleteEntry = s.Entry().entryNumber == 2;
        return TEntryOutcome::Next;
    };
    EXPECT_TRUE(Run(Region(1, 1, 0, 1, 1, kAll)));
    const std::vector<std::string> visits = {"m1 s1 l0 #1", "m1 s1 l0 #2", "m1 s1 l0 #3"};
    EXPECT_EQ(kernel.visits, visits);
    // The hook never sets the changed flag, yet the reloaded cell lacks entry 2: a deletion alone
    // is enough to have the frame saved.
    const std::vector<std::pair<uint32_t, int>> cell = {{1, 0}, {3, 0}};
    EXPECT_EQ(Cell(1, 1, 0), cell);
}

TEST_F(MainLoopTest, EntryInsertedAfterTheCurrentOneIsVisitedNext) {
    Build("staff 1\nmeasure 1\nmusic 1 1\n C4:2,id=1 D4:2,id=2\n");
    kernel.hook = [](TEntryStep& s) {
        // Only entry 1 triggers the insertion. Without this test the new entry would insert
        // another one after itself, and the walk would not end.
        if (s.Entry().entryNumber == 1) {
            FX_InsertEXENTRY(s.frame, int16_t(s.index + 1), 1, FX_VERSION);
            // The entries are reached through the frame again after the insertion. The number 99
            // makes the new entry recognisable in the visits.
            s.frame->entries[s.index + 1].entryNumber = 99;
        }
        return TEntryOutcome::Next;
    };
    EXPECT_TRUE(Run(Region(1, 1, 0, 1, 1, kAll)));
    const std::vector<std::string> visits = {"m1 s1 l0 #1", "m1 s1 l0 #99", "m1 s1 l0 #2"};
    EXPECT_EQ(kernel.visits, visits);
}

// With one entry per measure, the visits show exactly how far the run came: measures 1 and 2 are
// walked, measure 3 is not.
TEST_F(MainLoopTest, CancelKeepsEarlierMeasuresSavedAndStopsBeforeTheMeasure) {
    Build("staff 1\nmeasure 1-5\nmusic 1 1\n C4:1,id=1 | D4:1,id=2 | E4:1,id=3 | F4:1,id=4 | G4:1,id=5\n");
    kernel.hook = Shift;
    host::CancelAtProgress(3);
    EXPECT_FALSE(Run(Region(1, 1, 0, 1, 5, kAll)));
    const std::vector<std::string> visits = {"m1 s1 l0 #1", "m2 s1 l0 #2"};
    EXPECT_EQ(kernel.visits, visits);
    // A cancelled run leaves curMeasure on the measure it did not walk, while a finished run
    // leaves it one past the last.
    EXPECT_EQ(int64_t(kernel.curMeasure), 3);
    // Measure 2 was saved before the cancel, so its entry holds 7 and that of measure 3 still
    // holds 0.
    const std::vector<std::pair<uint32_t, int>> saved = {{2, 7}}, untouched = {{3, 0}};
    EXPECT_EQ(Cell(1, 2, 0), saved);
    EXPECT_EQ(Cell(1, 3, 0), untouched);
}

TEST_F(MainLoopTest, TrillNotesWidenTheRespaceRange) {
    Build("staff 1\nmeasure 1-4\nmusic 1 1\n C4:1 | D4:1 | E4:1 | F4:1\n");
    kernel.hook = [](TEntryStep& s) {
        // Set for measures 2 and 3 of a region from 1 to 4. The range must start at the first such
        // measure and grow to the last, without taking in measures 1 and 4.
        s.trillMade = s.measure == 2 || s.measure == 3;
        return TEntryOutcome::Next;
    };
    EXPECT_TRUE(Run(Region(1, 1, 0, 1, 4, kAll)));
    EXPECT_TRUE(kernel.respace);
    EXPECT_EQ(kernel.respaceFirst, 2);
    EXPECT_EQ(kernel.respaceLast, 3);
}

TEST_F(MainLoopTest, NoRegionWalksNothing) {
    Build(kTwoStaves);
    PSelRegion = nullptr;
    // Called directly, because Run would set PSelRegion.
    EXPECT_FALSE(kernel.MainLoop(1));
    EXPECT_TRUE(kernel.visits.empty());
}

} // namespace

namespace {

struct KeyCase {
    const char* name;
    int tool;
    bool transposedView;
    int concert, displayed;
};

// The staff is written in G, one sharp, and a B flat instrument reads two sharps more, so the
// transposed view shows 3. Tool 1 gets 0 for both keys even in that view.
const KeyCase kKeys[] = {
    {"TransposeReadsBothKeys", 82, true, 1, 3},
    {"ConcertViewShowsConcertKey", 82, false, 1, 1},
    {"ToolWithoutKeysGetsZero", 1, true, 0, 0},
};

struct KeyTest : MainLoopTest, testing::WithParamInterface<KeyCase> {
    void TearDown() override {
        // The view flag is a global that the test sets, so it goes back to concert view before the
        // base fixture is torn down.
        transposed = false;
        MainLoopTest::TearDown();
    }
};

TEST_P(KeyTest, KeysHandedToTheHooks) {
    const KeyCase& c = GetParam();
    Build("staff 1 transpose Bb\nmeasure 1 key G\nmusic 1 1\n G4:1\n");
    kernel.tool = c.tool;
    transposed = c.transposedView;
    std::vector<std::pair<int, int>> keys;
    // The list is captured by reference and outlives the run. The score has a single entry, so
    // exactly one pair is expected.
    kernel.hook = [&keys](TEntryStep& s) {
        keys.push_back({s.concertKey, s.displayedKey});
        return TEntryOutcome::Next;
    };
    EXPECT_TRUE(Run(Region(1, 1, 0, 1, 1, kAll)));
    const std::vector<std::pair<int, int>> expected = {{c.concert, c.displayed}};
    EXPECT_EQ(keys, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyTest, testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
