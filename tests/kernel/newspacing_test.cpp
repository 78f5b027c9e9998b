// New Spacing's entry passes through the region driver: the first pass prepares the entries and
// records each change, the second undoes them, leaving every record as it was.
#include "newspacing.h"

#include <gtest/gtest.h>

#include "driverfixture.h"
#include "finaleversion.h"
#include "store/store.h"

namespace {

struct NewSpacingTest : DriverTest {
    int savedVersion = FinaleVersion;
    void TearDown() override {
        FinaleVersion = savedVersion;
        DriverTest::TearDown();
    }
    void Prepare(const std::string& music, int year, std::initializer_list<std::pair<int, int>> options) {
        Build("staff 1\nstaff 2\nmeasure 1-2\nmusic 1 1\n" + music + "\nmusic 2 1\nC4:1 | C4:1\n");
        FinaleVersion = year;
        Options(20, {});
        for (const auto& [item, value] : options)
            kernel.data[item - 1].val = value;
        Select(1, 1, 2, 2);
        kernel.spacingChanges.clear();
    }
    bool Step(bool second) {
        kernel.spacingStep2 = second;
        return RunMainLoop();
    }
};

TEST_F(NewSpacingTest, GraceNotesAreMarkedThenCleared) {
    Prepare("C4:8,grace D4:2 E4:2 | r:1", 2014, {{10, 1}});
    const host::Store before = host::TheStore();
    ASSERT_TRUE(Step(false));
    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->entries[0].flags2 & 0x800, 0x800);
    FX_FreeTGF(f, FX_VERSION);
    ASSERT_EQ(kernel.spacingChanges.size(), 1u);
    ASSERT_TRUE(Step(true));
    EXPECT_TRUE(host::TheStore().SameRecords(before)) << Music();
}

TEST_F(NewSpacingTest, OldHostsDeleteGraceNotesAndPutThemBack) {
    Prepare("D4:4 C4:8,grace E4:8,grace D4:2. | r:1", 2001, {{10, 1}});
    const std::string music = Music();
    const std::string cell = Entries(1, 1);
    FXMassEditHandle outer = FX_StartMassEdit(&region, 1, FX_VERSION);
    ASSERT_TRUE(Step(false));
    EXPECT_EQ(Entries(1, 1), "D4:1024 D4:3072");
    ASSERT_TRUE(Step(true));
    FX_EndMassEdit(outer, 0, FX_VERSION);
    EXPECT_EQ(Entries(1, 1), cell);
    EXPECT_EQ(Music(), music);
}

TEST_F(NewSpacingTest, HiddenNotesShownBetweenTheSteps) {
    // No rests in the frames saved: the save gives a rest without a note its placement note.
    Prepare("C4:4,f=0x8000 D4:4 E4:2 | r:1", 2014, {{14, 1}});
    const host::Store before = host::TheStore();
    ASSERT_TRUE(Step(false));
    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->entries[0].flags & EF_PLACEHOLDER, 0u);
    FX_FreeTGF(f, FX_VERSION);
    ASSERT_TRUE(Step(true));
    EXPECT_TRUE(host::TheStore().SameRecords(before)) << Music();
}

TEST_F(NewSpacingTest, ChangeUnderAnotherNumberIsStillUndone) {
    Prepare("C4:4 D4:4 r:2 | r:1", 2014, {});
    // A syllable routine that removes the entry's lyrics flag but records the next entry's number.
    TSpacingMeasure measure;
    TSpacingRoutines routines;
    routines.syllables = [](TEntryStep& s, TNSPchanges& r) {
        s.Entry().flags &= ~EF_LYRIC;
        r.entryNumber = int(s.Entry().entryNumber) + 1;
        r.lyricsRemoved = true;
        return true;
    };
    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    ASSERT_TRUE(f);
    f->entries[0].flags |= EF_LYRIC;
    TEntryStep step;
    step.frame = f;
    step.measure = step.slot = step.staff = 1;
    EXPECT_TRUE(NewSpacingEntry(kernel, step, measure, routines));
    ASSERT_EQ(alerts.Transcript().size(), 1u);
    EXPECT_NE(alerts.Transcript()[0].text.find("invalid NSP entnum"), std::string::npos);
    ASSERT_EQ(kernel.spacingChanges.size(), 1u);
    EXPECT_EQ(f->entries[0].flags & EF_LYRIC, 0u);
    EXPECT_TRUE(PostProcessor(kernel, f->entries[0]));
    EXPECT_EQ(f->entries[0].flags & EF_LYRIC, EF_LYRIC);
    FX_FreeTGF(f, FX_VERSION);
}

TEST_F(NewSpacingTest, OnsetsAndBeatOneAccidentals) {
    Prepare("F#4:4 C4:4,f=0x8000 D4:2 | r:1", 2014, {});
    ASSERT_TRUE(Step(false));
    // Measure 2 was walked last: its rest on staff 1 and the whole note on staff 2.
    EXPECT_EQ(kernel.spacingMeasure.onsets, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(kernel.spacingMeasure.beatOneWeight, 0);
    FreshStore::Reset();
    Prepare("F#4:4 C4:4,f=0x8000 D4:2", 2014, {});
    Select(1, 1, 2, 1);
    ASSERT_TRUE(Step(false));
    EXPECT_EQ(kernel.spacingMeasure.onsets, (std::vector<int32_t>{0, 2048, 0})); // the hidden note has none
    EXPECT_EQ(kernel.spacingMeasure.beatOneWeight, 10);
}

} // namespace
