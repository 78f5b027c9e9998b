// New Spacing's entry passes through the region driver: the first pass prepares the entries and
// records each change, the second undoes them, leaving every record as it was.
#include "newspacing.h"

#include <gtest/gtest.h>

#include "driverfixture.h"
#include "detectscoreorpart.h"
#include "hostyear.h"
#include "notemodifications.h"
#include "store/store.h"

namespace {

// The member initialisers run when each test's fixture is built and so catch the two globals
// before the test changes them. TearDown puts them back even after a failed ASSERT.
struct NewSpacingTest : DriverTest {
    int savedVersion = HostYear;
    bool savedInScore = inscore;
    void TearDown() override {
        HostYear = savedVersion;
        inscore = savedInScore;
        DriverTest::TearDown();
    }
    // The overrides follow Options() so that it does not wipe them, and the change list is emptied
    // so that a second Prepare in the same test starts without the first one's records. The
    // selection covers both staves and both measures.
    void Prepare(const std::string& music, int year, std::initializer_list<std::pair<int, int>> options) {
        Build("staff 1\nstaff 2\nmeasure 1-2\nmusic 1 1\n" + music + "\nmusic 2 1\nC4:1 | C4:1\n");
        HostYear = year;
        Options(20, {});
        for (const auto& [item, value] : options)
            kernel.data[item - 1].val = value;
        Select(1, 1, 2, 2);
        kernel.spacingChanges.clear();
    }
    // Step(false) prepares the entries and fills kernel.spacingChanges; Step(true) works from that
    // list, so it must come second and on the same kernel.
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
    // One change for the one grace note: entries that needed no preparation leave no record in the
    // list.
    ASSERT_EQ(kernel.spacingChanges.size(), 1u);
    ASSERT_TRUE(Step(true));
    // The whole store is compared, so stray detail records would fail the test as well as wrong
    // notes.
    EXPECT_TRUE(host::TheStore().SameRecords(before)) << Music();
}

TEST_F(NewSpacingTest, OldHostsDeleteGraceNotesAndPutThemBack) {
    Prepare("D4:4 C4:8,grace E4:8,grace D4:2. | r:1", 2001, {{10, 1}});
    const std::string music = Music();
    const std::string cell = Entries(1, 1);
    // The caller's mass edit stays open around both steps, and is closed before the cell is
    // compared.
    FXMassEditHandle outer = FX_StartMassEdit(&region, 1, FX_VERSION);
    ASSERT_TRUE(Step(false));
    // Only the quarter (1024) and the dotted half (3072) are left. With HostYear 2014 the test
    // above finds its grace note still in the frame, only marked.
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
    // Between the steps the note counts as visible; the second step has to set the bit again for
    // the stores to match.
    EXPECT_EQ(f->entries[0].flags & EF_PLACEHOLDER, 0u);
    FX_FreeTGF(f, FX_VERSION);
    ASSERT_TRUE(Step(true));
    EXPECT_TRUE(host::TheStore().SameRecords(before)) << Music();
}

TEST_F(NewSpacingTest, ChangeUnderAnotherNumberIsStillUndone) {
    Prepare("C4:4 D4:4 r:2 | r:1", 2014, {});
    // A syllable routine that removes the entry's lyrics flag but records the next entry's number.
    TSpacingMeasure measure;
    // The pass takes its routines from a table, so a single one can be swapped to provoke the
    // mismatch. NewSpacingEntry is called directly for one entry, without the region driver.
    TSpacingRoutines routines;
    routines.syllables = [](TEntryStep& s, TNSPchanges& r) {
        s.Entry().flags &= ~EF_LYRIC;
        r.entryNumber = int(s.Entry().entryNumber) + 1;
        r.lyricsRemoved = true;
        return true;
    };
    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    ASSERT_TRUE(f);
    // The flag is set only in the loaded frame, which is never saved; both the change and its
    // undoing are watched there.
    f->entries[0].flags |= EF_LYRIC;
    TEntryStep step;
    step.frame = f;
    // The position set by hand has to agree with the frame loaded above: staff 1, measure 1.
    step.measure = step.slot = step.staff = 1;
    EXPECT_TRUE(NewSpacingEntry(kernel, step, measure, routines));
    // The wrong number raises one alert, yet the entry is still processed and its change kept in
    // the list.
    ASSERT_EQ(alerts.Transcript().size(), 1u);
    EXPECT_NE(alerts.Transcript()[0].text.find("invalid NSP entnum"), std::string::npos);
    ASSERT_EQ(kernel.spacingChanges.size(), 1u);
    EXPECT_EQ(f->entries[0].flags & EF_LYRIC, 0u);
    // PostProcessor is given entry 0, not the entry whose number the routine recorded, and still
    // restores the lyrics flag.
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
    // Narrows the selection to measure 1, so that this measure is the last one walked and its
    // values remain in kernel.spacingMeasure.
    Select(1, 1, 2, 1);
    ASSERT_TRUE(Step(false));
    // Onsets are listed staff after staff, neither sorted nor merged: 0 and 2048 from staff 1,
    // then 0 from staff 2. The hidden note would have been at 1024.
    EXPECT_EQ(kernel.spacingMeasure.onsets, (std::vector<int32_t>{0, 2048, 0})); // the hidden note has none
    // The sharp on F#4 at beat one gives the 10; measure 2 above, with a rest and a natural C4,
    // gave 0.
    EXPECT_EQ(kernel.spacingMeasure.beatOneWeight, 10);
}

} // namespace

namespace {

struct RhythmCase {
    const char* name;
    const char* staff1;
    std::vector<std::pair<int, int>> options;
    const char* expected; // the complementary staff
};

// Staff 2 adds onsets 0 and 2048. Second case: 128 lies within 256 of onset 0 and is dropped, so
// the gaps are 1024, 1024 and 2048. Third case: the onsets are 0, 768, 2048 and 2304; 768 to 2048
// is 1280, neither plain nor dotted, so the note runs on to 2304 and lasts 1536. The last note
// fills up to the barline, whatever its length: 4096 - 2304 = 1792.
const RhythmCase kRhythmCases[] = {
    {"OneNoteAtEveryOnset", "C4:4 D4:8 E4:8 F4:2", {}, "B4:1024 B4:512 B4:512 B4:2048"},
    {"CloseOnsetsShareANote", "C4:e128 D4:e896 E4:2.", {{18, 256}}, "B4:1024 B4:1024 B4:2048"},
    {"OnlyPlainOrDottedGaps", "C4:8. D4:e1280 E4:e256 F4:e1792", {{19, 1}}, "B4:768 B4:1536 B4:1792"},
    {"FirstNoteSharpened", "C4:2 D4:2", {{20, 1}}, "B#4:2048 B4:2048"},
};

struct ComplementaryTest : NewSpacingTest, testing::WithParamInterface<RhythmCase> {};

TEST_P(ComplementaryTest, Rhythm) {
    const RhythmCase& c = GetParam();
    // Staff 3 is built without music: the run writes the complementary rhythm there.
    Build(std::string("staff 1\nstaff 2\nstaff 3\nmeasure 1\nmusic 1 1\n") + c.staff1 +
          "\nmusic 2 1\nC4:2 C4:2\n");
    HostYear = 2014;
    inscore = true;
    Options(20, {{7, 1}});
    for (const auto& [item, value] : c.options)
        kernel.data[item - 1].val = value;
    // A value no real step has, so that the 6 checked below must come from this run. Counting from
    // C4 as 0, step 6 is the B4 of the expected strings.
    kernel.rhythmStep = -1000;
    Select(1, 1, 3, 1);
    ASSERT_TRUE(Step(false));
    EXPECT_EQ(Entries(3, 1), c.expected);
    EXPECT_EQ(kernel.rhythmStep, 6); // the middle line
}

INSTANTIATE_TEST_SUITE_P(Cases, ComplementaryTest, testing::ValuesIn(kRhythmCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NewSpacingTest, FirstComplementaryAccidentalMakesRoomForBeatOne) {
    Build("staff 1\nstaff 2\nmeasure 1\nmusic 1 1\nF#4:2 G4:2\n");
    HostYear = 2014;
    inscore = true;
    // Item 7 asks for the complementary staff, item 20 sharpens its first note, and item 22 is the
    // 5 in the displacement checked below.
    Options(20, {{7, 1}, {20, 1}, {21, 0}, {22, 5}});
    kernel.rhythmStep = -1000;
    Select(1, 1, 2, 1);
    ASSERT_TRUE(Step(false));
    EXTGF2005a* f = FX_LoadTGF(0, 2, 1, 0, 1, FX_VERSION);
    ASSERT_TRUE(f && f->count == 2);
    EDTAccidentalMods2012 rec;
    short inci = 0;
    ASSERT_TRUE(fx_loadaccidentalmod(int(f->entries[0].entryNumber), short(f->entries[0].notes[0].noteID),
                                     rec, inci));
    // Worked out: 5 * 20 = 100, divided by 10 and negated gives -10, a shift to the left. F#4 on
    // beat one accounts for one of the two tens, as in the beat-one test above.
    EXPECT_EQ(rec.axdisp, -(5 * (10 + 10)) / 10);
    // The entry has to be flagged as having note details, since the accidental record is stored as
    // one.
    EXPECT_TRUE(f->entries[0].flags & EF_NOTEDETAIL);
    FX_FreeTGF(f, FX_VERSION);
}

} // namespace

namespace {

TEST_F(NewSpacingTest, MelismaSyllablesAreHiddenThenShownAgain) {
    // "la" on C4 runs under D4, which carries no syllable: a melisma; "lo" is followed by "li".
    Prepare("C4:2,ly=v1 D4:2 | E4:2,ly=v1 F4:2,ly=v1\nlyrics verse 1 \"la lo li\"", 2014, {{1, 1}});
    kernel.data[1].str = AnsiString("");
    const host::Store before = host::TheStore();
    ASSERT_TRUE(Step(false));
    auto lyricsFlag = [](int measure) {
        EXTGF2005a* f = FX_LoadTGF(0, 1, int16_t(measure), 0, 1, FX_VERSION);
        // A missing or empty measure returns all bits set, which equals neither 0 nor EF_LYRIC, so
        // both checks below would fail on it.
        const uint32_t flag = f && f->count > 0 ? f->entries[0].flags & EF_LYRIC : 0xFFFFFFFFu;
        if (f) FX_FreeTGF(f, FX_VERSION);
        return flag;
    };
    // E4 keeps its flag because the next note has a syllable of its own, while C4's syllable is
    // held under D4 and loses it.
    EXPECT_EQ(lyricsFlag(1), 0u);
    EXPECT_EQ(lyricsFlag(2), EF_LYRIC);
    ASSERT_TRUE(Step(true));
    EXPECT_TRUE(host::TheStore().SameRecords(before)) << Music();
    // A syllable ending in one of option 2's characters keeps its lyrics.
    Prepare("C4:2,ly=v1 D4:2 | r:1\nlyrics verse 1 \"la\"", 2014, {{1, 1}});
    kernel.data[1].str = AnsiString("a");
    ASSERT_TRUE(Step(false));
    // Other changes may be in the list; what counts is that none of them removed lyrics.
    EXPECT_TRUE(kernel.spacingChanges.empty() ||
                std::none_of(kernel.spacingChanges.begin(), kernel.spacingChanges.end(),
                             [](const TNSPchanges& c) { return c.lyricsRemoved; }));
}

} // namespace

namespace {

TEST_F(NewSpacingTest, NotesPastTheBarlineAreSqueezedIntoATupletThenFreed) {
    // A whole note on beat 4: two 2048s in the time of one 1024, ending at the barline.
    Prepare("overfull C4:2. D4:1 | r:1", 2014, {{15, 1}, {17, 1}});
    const host::Store before = host::TheStore();
    // C4 lasts 3072, so D4 starts there and would end at 7168, past the barline at 4096. The 1024
    // left over becomes the tuplet's reference duration.
    ASSERT_TRUE(Step(false));
    EDTTuplet2005 t;
    // The first argument is the entry number: D4 is the second entry of the document.
    ASSERT_TRUE(fx_loadtuplet(2, 0, t));
    EXPECT_EQ(t.symbolicNum, 2);
    EXPECT_EQ(t.symbolicDur, 2048);
    EXPECT_EQ(t.refNum, 1);
    EXPECT_EQ(t.refDur, 1024);
    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    ASSERT_TRUE(f);
    // Start plus played duration must land exactly on the barline: 3072 + 1024.
    EXPECT_EQ(f->entries[1].elldur + f->entries[1].actdur, 4096);
    FX_FreeTGF(f, FX_VERSION);
    ASSERT_TRUE(Step(true));
    EXPECT_FALSE(fx_loadtuplet(2, 0, t));
    EXPECT_TRUE(host::TheStore().SameRecords(before)) << Music();
    // Ending at the barline or inside the measure: nothing.
    Prepare("C4:2. D4:4 | r:1", 2014, {{15, 1}});
    // Here D4 runs from 3072 to 4096 and only touches the barline, so no tuplet may be made.
    ASSERT_TRUE(Step(false));
    EXPECT_FALSE(fx_loadtuplet(2, 0, t));
}

TEST_F(NewSpacingTest, TheSqueezeTupletGoesAfterEveryExistingOne) {
    Prepare("overfull C4:2. D4:1 | r:1", 2014, {{15, 1}, {17, 1}});
    // Eleven definitions already (of ratio 1, so the note keeps its played duration): the new one is
    // the twelfth, the old ones stay.
    EDTTuplet2005 old;
    // Three 512s in the time of three 512s: the ratio is 1, so D4 still overruns the barline and
    // still needs squeezing.
    old.symbolicNum = 3;
    old.symbolicDur = 512;
    old.refNum = 3;
    old.refDur = 512;
    for (short i = 0; i < 11; ++i)
        ASSERT_TRUE(fx_savetuplet(2, i, old));
    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    ASSERT_TRUE(f);
    // The definitions alone are not enough; the entry's flag has to say that it has tuplets, and
    // the frame must be saved for the run to see it.
    f->entries[1].flags |= EF_TUPLET;
    FX_SaveTGF(f, FX_VERSION);
    FX_FreeTGF(f, FX_VERSION);
    ASSERT_TRUE(Step(false));
    EDTTuplet2005 t;
    // Indices count from 0, so 11 is the twelfth definition. Index 10 is read afterwards to show
    // that the last old one was not overwritten.
    ASSERT_TRUE(fx_loadtuplet(2, 11, t));
    EXPECT_EQ(t.symbolicNum, 2);
    ASSERT_TRUE(fx_loadtuplet(2, 10, t));
    EXPECT_EQ(t.symbolicNum, 3);
}

} // namespace
