// Compare Entries: a source region read, then a target region compared entry by entry; the
// markers written into the score and the measures listed.
#include "compareentries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../score/scorefixture.h"
#include "commandglobals.h"
#include "entrynotation.h"
#include "frames/entryframes.h"
#include "fxrecords.h"
#include "frames/shownlayers.h"
#include "listkernel.h"
#include "people/alerts.h"
#include "scoretext/scoretext.h"
#include "ttextexpressions.h"

namespace {

// The host keeps measure expressions ('otDY' in the current layout) as the expression assignments.
constexpr EXTAG kMeasureExpression = MAKETAG('S', 'O', 'D', 'Y');

// Walks the region as the region driver does, with the tool's steps at its hook points.
bool Walk(ListKernel& k, EREGION region, bool read) {
    // The source data outlives this object because it is held in the kernel, which is why a read
    // walk and the compare walk after it must be given the same ListKernel.
    TCompareEntries c;
    if (!c.Prepare(k, region, read)) return false;
    for (int m = region.start.measure; m <= region.end.measure; ++m) {
        fx_loadmeasurespec(short(m), k.measureSpec);
        // The index counts from the start of the region, so measure 3 of a target starting at 3
        // pairs with measure 1 of a source starting at 1.
        c.Measure(k, m, m - region.start.measure);
        TEntryStep step;
        step.measure = m;
        step.measureIndex = m - region.start.measure;
        step.slot = region.start.slot;
        step.staff = FX_SlotToInst(int16_t(step.slot), 0, FX_VERSION);
        step.concertKey = int16_t(FX_GetKeySig(int16_t(m), int16_t(step.staff), 0, nullptr, FX_VERSION));
        for (int layer = 0; layer < 4; ++layer) {
            // A layer may yield no frame and is then skipped; a loaded frame is freed before the
            // next one is loaded.
            step.frame = FX_LoadTGF(0, int16_t(step.slot), int16_t(m), int16_t(layer), 1, FX_VERSION);
            if (!step.frame) continue;
            step.layer = layer;
            for (step.index = 0; step.index < step.frame->count; ++step.index)
                c.Entry(k, step);
            FX_FreeTGF(step.frame, FX_VERSION);
        }
        c.EndOfMeasure(k, m, region.end.measure);
    }
    c.EndOfRun(k);
    return true;
}

// One staff slot, with the largest end position so that the last measure is taken in full.
EREGION Measures(int slot, int first, int last) {
    return {{0, int16_t(slot), int16_t(first), 0}, {0, int16_t(slot), int16_t(last), 0x7FFFFFFF}};
}

// Every marker of the measure as "<text> s<staff> @<edu> <offset>".
std::vector<std::string> Markers(int m) {
    // A marker's record holds only an expression number, so the texts are loaded first. The
    // numbers count from 1, while Get counts from 0.
    TextExpressions.Load();
    std::vector<std::string> out;
    for (const auto& [key, bytes] : host::TheStore().Records(kMeasureExpression)) {
        if (key.major != uint32_t(m)) continue;
        EDTScoreExpression2009 rec;
        // A record may differ in size from the struct, so the smaller of the two limits the copy.
        std::memcpy(&rec, bytes.data(), std::min(bytes.size(), sizeof rec));
        const int number = rec.dynumber, staff = rec.inst, edu = rec.edu, offset = rec.lineAdd;
        std::string text;
        text = TextExpressions.Get(number - 1)->Text().std_str();
        out.push_back(text + " s" + std::to_string(staff) + " @" + std::to_string(edu) + " " +
                      std::to_string(offset));
    }
    return out;
}

using Lines = std::vector<std::string>;

struct CompareEntriesTest : ScoreTest {
    ListKernel kernel;
    void SetUp() override {
        ScoreTest::SetUp();
        host::ShowAllLayers();
        // Item numbers count from 1 and data from 0. Marking is on here unless a test turns it
        // off.
        kernel.data[kCompareMark - 1].val = 1;
    }
    void TearDown() override {
        host::frames::ForgetFrames();
        ScoreTest::TearDown();
    }
    void Build(const std::string& text) {
        host::scoretext::ParseError error;
        ASSERT_TRUE(host::scoretext::BuildFromText(text, &error)) << error.Text();
    }
    // Source measures 1-2 and target measures 3-4 of staff 1.
    void ReadThenCompare() {
        ASSERT_TRUE(Walk(kernel, Measures(1, 1, 2), true));
        // The read walk leaves just this line and the compare walk replaces it, which lets the
        // tests check the whole list afterwards.
        EXPECT_EQ(kernel.lines, Lines{"Data has been read."});
        ASSERT_TRUE(Walk(kernel, Measures(1, 3, 4), false));
    }
};

TEST_F(CompareEntriesTest, IdenticalRegionsMarkNothing) {
    Build("staff 1\nmusic 1 1\n C4:4 D4:4 E4:2 | G4:1 | C4:4 D4:4 E4:2 | G4:1\n");
    ReadThenCompare();
    EXPECT_EQ(kernel.lines, Lines{"No changes detected."});
    for (int m = 3; m <= 4; ++m)
        EXPECT_TRUE(Markers(m).empty()) << m;
}

struct DifferenceCase {
    const char* name;
    const char* target; // measures 3 and 4 against the source "C4:4 D4:4 E4:2 | G4:1"
    Lines markers3, markers4, list;
};

// Entries are paired by position. In Duration the source has E4 at 2048, where the target has
// none, so its record is skipped and "<-FEWER" is put on the next entry, at 3072; that entry has
// no partner either and gets DIFF. A second marker at the same place goes lower, here from -260 to
// -310. BothMeasures skips the source's D4 the same way, but its E4 at 2048 then matches. An
// unmatched entry gets MORE in place of DIFF once the source is used up.
const DifferenceCase kDifferences[] = {
    {"Pitch", "C4:4 F4:4 E4:2 | G4:1", {"NOTE s1 @1024 -260"}, {}, {"meas 3"}},
    {"Duration",
     "C4:4 D4:2 E4:4 | G4:1",
     {"DUR s1 @1024 -260", "<-FEWER s1 @3072 -260", "DIFF s1 @3072 -310"},
     {},
     {"meas 3"}},
    {"StemFlag", "C4:4,up D4:4 E4:2 | G4:1", {"EF s1 @0 -260"}, {}, {"meas 3"}},
    {"ExtraEntryThenEqual",
     "C4:4 D4:4 F4:8,at=1536 E4:2,at=2048 | G4:1",
     {"DIFF s1 @1536 -260"},
     {},
     {"meas 3"}},
    {"ChordTwoMarkersStack",
     "C4:4 D4+F4:4,up E4:2 | G4:1",
     {"EF s1 @1024 -260", "NOTE s1 @1024 -320"},
     {},
     {"meas 3"}},
    {"SecondMeasure", "C4:4 D4:4 E4:2 | A4:1", {}, {"NOTE s1 @0 -260"}, {"meas 4"}},
    {"BothMeasures",
     "C4:2 E4:2 | A4:1",
     {"DUR s1 @0 -260", "<-FEWER s1 @2048 -260"},
     {"NOTE s1 @0 -260"},
     {"meas 3-4"}},
    // The records of the last two entries are skipped at the next measure's first entry; only the
    // first of them is marked, since it opens the run.
    {"FewerAtMeasureEnd", "C4:4 | G4:1", {"FEWER s1 @0 -260"}, {}, {"meas 3"}},
    {"FewerAfterAnOpenRun", "C4:1 | G4:1", {"DUR s1 @0 -260"}, {}, {"meas 3"}},
    {"TargetLongerIsMore",
     "C4:4 D4:4 E4:2 | G4:2 A4:2",
     {},
     {"DUR s1 @0 -260", "MORE s1 @2048 -260"},
     {"meas 4"}},
};

class CompareDifferences : public CompareEntriesTest, public testing::WithParamInterface<DifferenceCase> {};

TEST_P(CompareDifferences, MarksAndLists) {
    const DifferenceCase& c = GetParam();
    Build(std::string("staff 1\nmusic 1 1\n C4:4 D4:4 E4:2 | G4:1 | ") + c.target + "\n");
    ReadThenCompare();
    EXPECT_EQ(Markers(3), c.markers3);
    EXPECT_EQ(Markers(4), c.markers4);
    EXPECT_EQ(kernel.lines, c.list);
}

INSTANTIATE_TEST_SUITE_P(Cases, CompareDifferences, testing::ValuesIn(kDifferences),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompareEntriesTest, OnlyTheTimeSignatureDiffers) {
    // 4/4 and 2/2 are equally long, so the entries still match and only the time signatures can
    // differ. Such a marker goes to staff 0 at the start of the measure, at -210 and not -260.
    Build("staff 1\nmeasure 1-2 time 4/4\nmeasure 3-4 time 2/2\nmusic 1 1\n C4:1 | G4:1 | C4:1 | G4:1\n");
    ReadThenCompare();
    EXPECT_EQ(Markers(3), Lines{"!!TIMESIG!! s0 @0 -210"});
    EXPECT_EQ(Markers(4), Lines{"!!TIMESIG!! s0 @0 -210"});
    EXPECT_EQ(kernel.lines, Lines{"meas 3-4"});
}

TEST_F(CompareEntriesTest, SourceLargerIsReportedAfterTheRuns) {
    Build("staff 1\nmusic 1 1\n C4:4 D4:4 E4:2 | G4:2 A4:2 | C4:4 D4:4 E4:2 | G4:1\n");
    ReadThenCompare();
    // The source's A4 is left over with no later target entry to carry a FEWER marker, so it shows
    // up only in the closing message, after the list of measures.
    EXPECT_EQ(Markers(4), Lines{"DUR s1 @0 -260"});
    EXPECT_EQ(kernel.lines, (Lines{"meas 4", "Source is larger!"}));
}

TEST_F(CompareEntriesTest, EnharmonicsCountOnlyWhenIgnored) {
    // F#4 and Gb4 sound the same but are spelled differently: with the item at 1 they count as
    // equal, with 0 the note is marked.
    for (const int ignore : {1, 0}) {
        SCOPED_TRACE(ignore);
        Build("staff 1\nmusic 1 1\n F#4:1 | G4:1 | Gb4:1 | G4:1\n");
        kernel.data[kCompareIgnoreEnharmonics - 1].val = ignore;
        ReadThenCompare();
        EXPECT_EQ(Markers(3), ignore ? Lines{} : Lines{"NOTE s1 @0 -260"});
        EXPECT_EQ(kernel.lines, ignore ? Lines{"No changes detected."} : Lines{"meas 3"});
    }
}

struct IgnoreCase {
    const char* name;
    const char* target; // measure 3 against the source "C4:1"
    int item;
};

// Each target differs from the plain C4 in one flag bit, in the entry when f follows the comma and
// in the note when it stands in braces. The item beside it must hide that bit.
const IgnoreCase kIgnores[] = {
    {"StemDirection", "C4:1,f=0x1", kCompareIgnoreStems},
    {"Adjustments", "C4:1,f=0x400000", kCompareIgnoreAdjustments},
    {"AcciVisibility", "C4{f=0x1000000}:1", kCompareIgnoreAcciVisibility},
    {"AcciFrozen", "C4{f=0x2}:1", kCompareIgnoreAcciFrozen},
};

class CompareIgnores : public CompareEntriesTest, public testing::WithParamInterface<IgnoreCase> {};

TEST_P(CompareIgnores, TheBitDiffersUnlessIgnored) {
    const IgnoreCase& c = GetParam();
    for (const int ignore : {0, 1}) {
        SCOPED_TRACE(ignore);
        // Measures 2 and 4 are both rests, so the result depends on the one note in measure 3.
        Build(std::string("staff 1\nmusic 1 1\n C4:1 | r:1 | ") + c.target + " | r:1\n");
        kernel.data[c.item - 1].val = ignore;
        ReadThenCompare();
        EXPECT_EQ(kernel.lines, ignore ? Lines{"No changes detected."} : Lines{"meas 3"});
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CompareIgnores, testing::ValuesIn(kIgnores),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompareEntriesTest, ArticulationsAreComparedInOrder) {
    Build("staff 1\nmusic 1 1\n C4:1,id=1 | r:1 | C4:1,id=3 | r:1\n");
    auto articulate = [](int measure, std::vector<int> ids) {
        EXTGF2005a* f = FX_LoadTGF(0, 1, int16_t(measure), 0, 1, FX_VERSION);
        ASSERT_NE(f, nullptr);
        for (int id : ids)
            ASSERT_TRUE(AddArticulation(f->entries[0], id, 0, 0));
        // The articulations are added to an entry of the loaded frame, so the frame is saved
        // before it is freed.
        FX_SaveTGF(f, FX_VERSION);
        FX_FreeTGF(f, FX_VERSION);
    };
    articulate(1, {4, 5});
    articulate(3, {5, 4});
    ReadThenCompare();
    // Both notes carry articulations 4 and 5, in opposite order, and that alone counts as a
    // difference.
    EXPECT_EQ(Markers(3), Lines{"ARTIC s1 @0 -260"});
    EXPECT_EQ(kernel.lines, Lines{"meas 3"});
}

TEST_F(CompareEntriesTest, UnmarkedRunWritesNothingButLists) {
    Build("staff 1\nmusic 1 1\n C4:1 | G4:1 | D4:1 | G4:1\n");
    kernel.data[kCompareMark - 1].val = 0;
    // The number of expression records must stay the same, although the changed pitch still puts
    // measure 3 in the list.
    const size_t before = host::TheStore().Records(kMeasureExpression).size();
    ReadThenCompare();
    EXPECT_EQ(host::TheStore().Records(kMeasureExpression).size(), before);
    EXPECT_EQ(kernel.lines, Lines{"meas 3"});
}

TEST_F(CompareEntriesTest, CompareWithoutReadReportsEveryEntryMore) {
    Build("staff 1\nmusic 1 1\n C4:2 D4:2 | G4:1\n");
    // Nothing was read, so the source is empty and each target entry lies beyond its end.
    ASSERT_TRUE(Walk(kernel, Measures(1, 1, 2), false));
    // An empty time-signature list differs from every measure.
    EXPECT_EQ(Markers(1), (Lines{"!!TIMESIG!! s0 @0 -210", "MORE s1 @0 -260", "MORE s1 @2048 -260"}));
    EXPECT_EQ(Markers(2), (Lines{"!!TIMESIG!! s0 @0 -210", "MORE s1 @0 -260"}));
    EXPECT_EQ(kernel.lines, Lines{"meas 1-2"});
}

TEST_F(CompareEntriesTest, TwoStavesAreRefusedAndKeepTheSource) {
    Build("staff 1\nstaff 2\nmusic 1 1\n C4:1\n");
    ASSERT_TRUE(Walk(kernel, Measures(1, 1, 1), true));
    // A refused read must not disturb the source read before it, which the unchanged record count
    // shows.
    const size_t records = kernel.entryRecords.size();
    EREGION two = Measures(1, 1, 1);
    two.end.slot = 2;
    EXPECT_FALSE(Walk(kernel, two, true));
    EXPECT_EQ(kernel.entryRecords.size(), records);
    ASSERT_FALSE(host::alerts::Transcript().empty());
    EXPECT_NE(host::alerts::Transcript().back().text.find("Please select exactly one staff."),
              std::string::npos);
}

} // namespace
