// New Spacing as one command: step 1's entry pass, the host's note spacing, step 2's pass, in one
// undo edit; what step 2 leaves of the entries is what there was before, and the beat charts and
// widths are the host's. A cancelled first step goes no further.
#include "newspacingsteps.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "commandqueue.h"
#include "commands/hostcommands.h"
#include "detectscoreorpart.h"
#include "doc/selection.h"
#include "driverfixture.h"
#include "hostyear.h"
#include "frames/framecell.h"
#include "pdk_records_spacing.h"
#include "smartshapes.h"
#include "store/store.h"

namespace {

// SetUp and TearDown also clear the command log and the selection, which are shared by all tests,
// so that one test's commands do not show up in the next.
struct NewSpacingCommand : DriverTest {
    int savedVersion = HostYear;
    bool savedAsk = selregioncanask;
    void SetUp() override {
        DriverTest::SetUp();
        host::commands::Reset();
        HostYear = 2027;
        selregioncanask = true;
        // Grace note, hidden note, and a glissando from F4 to A4.
        Build("staff 1\nstaff 2\nmeasure 1-2\nmusic 1 1\n C5:8,grace D5:4 E5:4,f=0x8000 F4:4 A4:4 | G5:1\n"
              "music 2 1\n C4:2 C#4:2 | C4:1\n");
        // The indices count the grace note and the hidden note: C5 is 0, D5 1, E5 2, F4 3 and A4
        // 4.
        Glissando(1, 1, 3, 4);
        // The region starts at the beginning of measure 1 on the first staff; 0x7FFFFFFF as its
        // end position takes in everything to the end of measure 2.
        ASSERT_TRUE(host::selection::Select({{0, 1, 1, 0}, {0, 2, 2, 0x7FFFFFFF}}));
        Options(20, {{10, 1}, {14, 1}, {8, 1}, {16, 0}, {7, 0}});
    }
    void TearDown() override {
        HostYear = savedVersion;
        selregioncanask = savedAsk;
        host::selection::Clear();
        host::commands::Reset();
        DriverTest::TearDown();
    }
    static void Glissando(int staff, int measure, int from, int to) {
        // The shape is tied to entries, not positions, so the two indices are first turned into
        // the entry numbers stored in the cell.
        const std::vector<EXENTRY> cell = host::frames::ReadCell({staff, measure, 0});
        EDTOldSmartShape shape;
        shape.shapeType = 26;
        shape.flags = SSF_ENTRYBASED;
        shape.termSeg1.endPt = {int16_t(staff), int16_t(measure), cell[size_t(from)].entryNumber};
        shape.termSeg2.endPt = {int16_t(staff), int16_t(measure), cell[size_t(to)].entryNumber};
        int number = 0xFFFF;
        // A failed ASSERT here leaves only this helper, not the test that called it. The measure
        // assignment records below need the shape's number, so the creation has to come first.
        ASSERT_TRUE(fx_createsmartshape(number, shape));
        CreateMeasureAssignmentRecordsAndCenterShapes(shape, number);
        EXTGF2005a* f = FX_LoadTGF(0, int16_t(staff), int16_t(measure), 0, 1, FX_VERSION);
        // The start entry must say that a smart shape hangs on it, and the frame has to be saved
        // for that to reach the store.
        f->entries[from].flags2 |= EF2_SMARTMARKS;
        FX_SaveTGF(f, FX_VERSION);
        FX_FreeTGF(f, FX_VERSION);
    }
    // The entry cells and entry records, as stored.
    static std::vector<host::Bytes> Entries() {
        // Raw bytes from only two kinds of record, so that beat charts and widths, which the
        // host's spacing may change, stay out of the comparison. Inside this fixture the name
        // hides the Entries(slot, measure) used in the other tests.
        std::vector<host::Bytes> out;
        for (const EXTAG tag : {host::frames::TAG_FRAME_CELL, host::frames::TAG_ENTRY_RECORD})
            for (const auto& [key, bytes] : host::TheStore().Records(tag))
                out.push_back(bytes);
        return out;
    }
    static std::vector<std::string> Commands() {
        std::vector<std::string> names;
        for (const auto& e : host::commands::Log())
            names.push_back(e.name);
        return names;
    }
};

TEST_F(NewSpacingCommand, TheHostSpacesBetweenTheStepsAndStepTwoRestoresTheEntries) {
    const std::vector<host::Bytes> before = Entries();
    // Building the document may have committed edits already, so the test counts from here.
    const size_t edits = host::CommittedEdits().size();
    EXPECT_EQ(kernel.Engine(20, 1, 1, true, true), 1);
    // The log keeps the order in which the commands ran.
    EXPECT_EQ(Commands(), (std::vector<std::string>{"TOMs", "TOSe", "MSpN"}));
    EXPECT_FALSE(kernel.spacingStep2) << "both steps ran";
    EXPECT_TRUE(kernel.spacingChanges.empty());
    EXPECT_EQ(Entries(), before) << Music();
    ASSERT_EQ(host::CommittedEdits().size(), edits + 1) << "one undo step";
    EXPECT_EQ(host::CommittedEdits().back(), "MV New Spacing");
    // The host spaced with the hidden E5 shown (its onset 1024 is there) between the steps.
    std::vector<int32_t> onsets;
    for (const auto& [key, bytes] : host::TheStore().Records(TAG_BEAT_CHART)) {
        EDTBeatChartElement e;
        std::memcpy(&e, bytes.data(), sizeof e);
        // Only measure 1 counts, and the chart's element 0 is left out.
        if (key.major == 1 && key.inci > 0) onsets.push_back(e.edu);
    }
    // The grace note takes no time, so D5, E5, F4 and A4 fall at 0, 1024, 2048 and 3072. Without
    // E5 shown there would be no 1024, as staff 2 has notes only at 0 and 2048.
    EXPECT_EQ(onsets, (std::vector<int32_t>{0, 1024, 2048, 3072}));
}

TEST_F(NewSpacingCommand, ACancelledFirstStepRunsNoSpacingAndNoSecondStep) {
    const host::Store before = host::TheStore();
    host::CancelAtProgress(1);
    kernel.Engine(20, 1, 1, true, true);
    // An empty log shows that the cancel stopped the command before the host's spacing was asked
    // for.
    EXPECT_TRUE(Commands().empty());
    EXPECT_FALSE(kernel.spacingStep2);
    EXPECT_TRUE(host::TheStore().SameRecords(before)) << Music();
}

TEST_F(NewSpacingCommand, ACancelInTheLyricPreparationsOrTheFirstStepUndoesThemAll) {
    // Whole notes with syllables: Shift Lyrics, one of the preparations, moves them.
    Build("staff 1\nmeasure 1-2\nlyrics verse 1 \"la lo\"\nmusic 1 1\n C4:1,ly=v1 | C4:1,ly=v1\n");
    ASSERT_TRUE(host::selection::Select({{0, 1, 1, 0}, {0, 1, 2, 0x7FFFFFFF}}));
    const host::Store before = host::TheStore();
    int cancelled = 0;
    // The cancel moves one progress call later each time, until a run gets far enough to issue a
    // command. Every earlier cancel must restore the store, which also gives the next round the
    // same starting point. The bound of 100 only keeps the loop finite.
    for (int call = 1; call < 100; ++call) {
        host::commands::Reset();
        host::CancelAtProgress(call);
        kernel.Engine(20, 1, 1, true, true);
        if (!Commands().empty()) break; // the cancel came after step 1
        EXPECT_TRUE(host::TheStore().SameRecords(before)) << "cancelled at progress call " << call << "\n"
                                                          << Music();
        EXPECT_FALSE(kernel.spacingStep2);
        ++cancelled;
    }
    EXPECT_GT(cancelled, 2) << "the preparations and step 1 can both be cancelled";
    host::CancelAtProgress(0);
    host::commands::Reset();
    kernel.Engine(20, 1, 1, true, true);
    // Without this check the comparisons in the loop would prove little: it shows that a complete
    // run does change this document.
    EXPECT_FALSE(host::TheStore().SameRecords(before)) << "the preparations ran";
}

TEST_F(NewSpacingCommand, ARunThatEndsBeforeItsPassLeavesNoEditOpenAndNothingChanged) {
    struct Case {
        const char* name;
        bool complementary; // step 1 adds a staff before the pass
        bool startUndo;
    };
    const Case cases[] = {
        {"lyric preparations", false, true},
        {"lyric preparations, no undo edit of the run", false, false},
        {"complementary staff", true, true},
    };
    // The preparations are reached through a variable, so the test can swap in its own. Both this
    // and inscore are put back by hand, because TearDown does not restore them.
    const auto savedPreparations = NewSpacingLyricPreparations;
    const bool savedInScore = inscore;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A preparation that changes the music.
        NewSpacingLyricPreparations = [](TMiscKernel&) {
            EXTGF2005a* f = FX_LoadTGF(0, 1, 2, 0, 1, FX_VERSION);
            if (!f) return false;
            if (f->count == 0) {
                FX_FreeTGF(f, FX_VERSION);
                return false;
            }
            // Toggling the bit changes the store whatever its value was, so a change that is not
            // rolled back is sure to show.
            f->entries[0].flags ^= EF_LYRIC;
            FX_SaveTGF(f, FX_VERSION);
            FX_FreeTGF(f, FX_VERSION);
            return true;
        };
        inscore = c.complementary;
        Options(20, {{7, c.complementary ? 1 : 0}, {10, 0}});
        const host::Store before = host::TheStore();
        Immediate_DocRegion = host::selection::DocumentRegion();
        // The end before the start: a region of no measures, found only after the preparations.
        Immediate_SelRegion = {{0, 1, 2, 0}, {0, 2, 1, 0x7FFFFFFF}};
        kernel.Engine(20, 1, 1, c.startUndo, false);
        // Put back before the checks, so that no failure can leave the replacement in place.
        NewSpacingLyricPreparations = savedPreparations;
        inscore = savedInScore;
        // Neither a mass edit nor an undo edit may stay open, whether the run started its own undo
        // edit or not.
        EXPECT_EQ(host::MassEditDepth(), 0);
        EXPECT_EQ(host::UndoDepth(), 0);
        EXPECT_TRUE(Commands().empty());
        EXPECT_FALSE(kernel.spacingStep2);
        EXPECT_TRUE(host::TheStore().SameRecords(before)) << Music();
        // Clears the edit state, so that an edit left open by one case does not make the next one
        // fail too.
        host::ResetEdits();
    }
}

TEST_F(NewSpacingCommand, OldHostsQueueTheSpacingAndWaitForTheOK) {
    HostYear = 2001;
    kernel.Engine(20, 1, 1, true, true);
    // Engine returns after step 1 with the flag still set; the second Engine call below stands for
    // the OK and runs step 2.
    EXPECT_TRUE(kernel.spacingStep2) << "step 2 waits";
    EXPECT_EQ(Commands(), (std::vector<std::string>{"MSpB"})) << "the queue ran after step 1";
    EXPECT_EQ(NextOkDialogData, &kernel);
    // The pointer leads to this fixture's kernel, which does not outlive the test, so both globals
    // are cleared.
    NextOkDialogHandle = nullptr;
    NextOkDialogData = nullptr;
    kernel.Engine(20, 1, 1, true, false);
    EXPECT_FALSE(kernel.spacingStep2);
}

TEST_F(NewSpacingCommand, TheComplementaryStaffComesAndGoes) {
    const bool savedInScore = inscore;
    inscore = true;
    Options(20, {{7, 1}, {10, 0}});
    // Counted before the run, because the complementary staff is added and removed within it;
    // comparing sizes shows whether it is gone.
    const std::vector<fixture::Slot> before = fixture::HostList(0);
    EXPECT_EQ(kernel.Engine(20, 1, 1, true, true), 1);
    inscore = savedInScore;
    EXPECT_EQ(Commands(), (std::vector<std::string>{"TOMs", "TOSe", "MSpN"}));
    EXPECT_EQ(fixture::HostList(0).size(), before.size()) << "the staff added for step 1 is gone";
    const EREGION s = host::selection::Selected();
    // Staff 2 was the last one selected at the start; a 3 here would mean that the selection still
    // reached to the removed staff.
    EXPECT_EQ(s.end.slot, 2) << "the selection without it";
}

} // namespace
