// The second region driver: its walk over staves, shown layers and measures, progress every 40
// measure steps, cancel with every frame freed and the mass edit closed, and the Fill tool's rests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../score/scorefixture.h"
#include "commandglobals.h"
#include "edits/edits.h"
#include "hostyear.h"
#include "frames/entryframes.h"
#include "frames/shownlayers.h"
#include "mainloop2.h"
#include "scoretext/scoretext.h"
#include "tmisckernel.h"

namespace {

constexpr int kAll = 0x7FFFFFFF;

// Notes every entry given to the tools' entry work as "s<slot> l<layer> m<measure> #<entry>".
struct ProbeKernel : TMiscKernel {
    std::vector<std::string> visits;
    std::vector<std::pair<uint32_t, uint32_t>> previous; // entry number before, in measure and on staff
    bool Loop2EntryWork(TLoop2Step& s) override {
        const uint32_t number = s.Entry().entryNumber;
        const uint32_t inMeasure = s.previousMeasure.entryNumber, onStaff = s.previousStaff.entryNumber;
        previous.push_back({inMeasure, onStaff});
        visits.push_back("s" + std::to_string(s.slot) + " l" + std::to_string(s.layer) + " m" +
                         std::to_string(s.measure) + " #" + std::to_string(number));
        return false;
    }
};

void Build(const std::string& text) {
    host::scoretext::ParseError error;
    ASSERT_TRUE(host::scoretext::BuildFromText(text, &error)) << error.Text();
}

struct MainLoop2Test : ScoreTest {
    EREGION region{};
    ProbeKernel kernel;
    std::vector<host::ProgressReport> progress;
    void SetUp() override {
        ScoreTest::SetUp();
        host::ShowAllLayers();
        host::SetProgressSink([this](const host::ProgressReport& r) { progress.push_back(r); });
    }
    void TearDown() override {
        host::SetProgressSink(nullptr);
        host::CancelAtProgress(0);
        host::frames::ForgetFrames();
        host::ShowAllLayers();
        PSelRegion = nullptr;
        ScoreTest::TearDown();
    }
    bool Run(EREGION r, int tool = 42) {
        region = r;
        PSelRegion = &region;
        kernel.tool = tool;
        return kernel.MainLoop2();
    }
};

// Durations and rest/note kind ('r' or 'n') of a cell as the host holds it.
std::string Cell(int slot, int measure, int layer) {
    std::string out;
    EXTGF2005a* f = FX_LoadTGF(0, int16_t(slot), int16_t(measure), int16_t(layer), 1, FX_VERSION);
    if (!f) return out;
    for (int i = 0; i < f->count; ++i) {
        const uint32_t flags = f->entries[i].flags;
        const int duration = f->entries[i].duration;
        out += (flags & EF_NOTE ? "n" : "r") + std::to_string(duration) + " ";
    }
    FX_FreeTGF(f, FX_VERSION);
    return out;
}

TEST_F(MainLoop2Test, WalksStavesThenLayersThenMeasuresInsideTheWindow) {
    Build("staff 1\nstaff 2\nmeasure 1-2\n"
          "music 1 1\n C4:4,id=1 D4:4,id=2 E4:2,id=3 | G4:2,id=5 A4:2,id=6\n"
          "music 1 1 layer 2\n C5:2,id=7 D5:2,id=8 | E5:1,id=9\n"
          "music 2 1\n C3:1,id=10 | D3:2,id=11 E3:2,id=12\n");
    host::SetLayerShown(2, false);
    // From beat 2 of measure 1 to beat 2 of measure 2: entries on both edges are taken; those past
    // the end do not become previous entries.
    EXPECT_TRUE(Run(Region(1, 1, 1024, 2, 2, 1024)));
    const std::vector<std::string> expected = {"s1 l0 m1 #2", "s1 l0 m1 #3", "s1 l0 m2 #5",
                                               "s1 l1 m1 #8", "s1 l1 m2 #9", "s2 l0 m2 #11"};
    EXPECT_EQ(kernel.visits, expected);
    // The staff's previous entry carries over measures and layers, the measure's does not.
    const std::vector<std::pair<uint32_t, uint32_t>> previous = {{0, 0}, {2, 2}, {0, 3},
                                                                 {0, 5}, {0, 8}, {0, 0}};
    EXPECT_EQ(kernel.previous, previous);
    EXPECT_EQ(host::frames::LiveFrameCount(), 0u);
    EXPECT_EQ(host::MassEditDepth(), 0);
    EXPECT_EQ(kernel.massEdit, nullptr);
}

struct ProgressCase {
    const char* name;
    int hiddenLayer; // -1: all shown
    int measures;
    int steps;                  // announced to the host
    std::vector<int> reportsAt; // measures at which progress is reported
};

const ProgressCase kProgress[] = {
    // Layers 1 and 2 alike: four steps per staff and measure; the walk counts every shown layer.
    {"AllShownFourPerMeasure", -1, 30, 120, {10, 20, 30}},
    {"OnlyThirdHiddenOnePerMeasure", 2, 30, 30, {10, 20}},
    {"FewStepsNoReport", 2, 13, 13, {}},
};

struct ProgressTest : MainLoop2Test, testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressTest, Progress) {
    const ProgressCase& c = GetParam();
    Build("staff 1\nmeasure 1-" + std::to_string(c.measures) + "\n");
    if (c.hiddenLayer >= 0) host::SetLayerShown(c.hiddenLayer, false);
    EXPECT_TRUE(Run(Region(1, 1, 0, 1, c.measures, kAll)));
    std::vector<int> at;
    for (const auto& r : progress) {
        at.push_back(r.measure);
        EXPECT_EQ(r.steps, c.steps);
    }
    EXPECT_EQ(at, c.reportsAt);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgressTest, testing::ValuesIn(kProgress),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainLoop2Test, CancelStopsBeforeTheNextMeasureWithFramesFreedAndEditClosed) {
    std::string text = "staff 1\nstaff 2\nmeasure 1-50\nmusic 1 1\n";
    for (int m = 1; m <= 50; ++m)
        text += std::string(m > 1 ? "| " : "") + "C4:1,id=" + std::to_string(m) + " ";
    Build(text + "\n");
    host::CancelAtProgress(1);
    EXPECT_FALSE(Run(Region(1, 1, 0, 2, 50, kAll)));
    // The 40th step (layer 0, measure 40) cancels: measures 1-39 were walked, nothing after.
    ASSERT_EQ(kernel.visits.size(), 39u);
    EXPECT_EQ(kernel.visits.back(), "s1 l0 m39 #39");
    EXPECT_EQ(host::frames::LiveFrameCount(), 0u);
    EXPECT_EQ(host::MassEditDepth(), 0);
    EXPECT_EQ(kernel.massEdit, nullptr);
}

struct FillLengthCase {
    int gap, percent, deviation, coin, length;
};

TEST(FillLength, PercentDeviationAndEighthRounding) {
    const FillLengthCase cases[] = {
        {4096, 100, 0, 0, 4096}, {3072, 50, 0, 1, 1536},
        {700, 100, 0, 0, 512},   {511, 100, 0, 0, 0}, // less than an eighth pads nothing
        {4096, 50, 50, 1, 3072},                      // base 2048 + half the rest of the gap
        {4096, 50, 50, 0, 1024},                      // half of the base
        {4096, -10, 0, 0, 0},                         // a negative percentage never gives a negative length
    };
    for (const auto& c : cases)
        EXPECT_EQ(FillLength(c.gap, c.percent, c.deviation, c.coin), c.length)
            << c.gap << " " << c.percent << " " << c.deviation << " " << c.coin;
}

struct FillCase {
    const char* name;
    const char* score;
    int layer; // 0-3, of the measure looked at
    bool fillEmpty, fillNonEmpty;
    int percent;
    std::string cell;
};

const FillCase kFill[] = {
    {"EmptyFirstLayerQuarterRests", "staff 1\nmeasure 1\n", 0, true, false, 100, "r1024 r1024 r1024 r1024 "},
    {"EmptySecondLayerUntouched", "staff 1\nmeasure 1\n", 1, true, false, 100, ""},
    {"HalfOfThreeFour", "staff 1\nmeasure 1 time 3/4\n", 0, true, false, 50, "r512 r1024 "},
    {"NonEmptyNeedsItsOption", "staff 1\nmeasure 1 time 3/4\nmusic 1 1\n C4:4\n", 0, true, false, 100,
     "n1024 "},
    {"NonEmptyPaddedAtTheEnd", "staff 1\nmeasure 1 time 3/4\nmusic 1 1\n C4:4\n", 0, false, true, 100,
     "n1024 r1024 r1024 "},
};

struct FillTest : MainLoop2Test, testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, Fill) {
    const FillCase& c = GetParam();
    Build(c.score);
    kernel.data[0].val = c.fillEmpty;
    kernel.data[1].val = c.fillNonEmpty;
    kernel.data[4].val = c.percent;
    EXPECT_TRUE(Run(Region(1, 1, 0, 1, 1, kAll), 49));
    EXPECT_EQ(Cell(1, 1, c.layer), c.cell);
    EXPECT_EQ(host::frames::LiveFrameCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, FillTest, testing::ValuesIn(kFill),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainLoop2Test, ChordRenamingFromHostYear2010LoadsNoFrame) {
    Build("staff 1\nmeasure 1\nmusic 1 1\n C4:1,id=1\n");
    const int year = HostYear;
    for (const auto& [host, visits] : {std::pair{2009, 1u}, std::pair{2010, 0u}}) {
        HostYear = host;
        kernel.visits.clear();
        EXPECT_TRUE(Run(Region(1, 1, 0, 1, 1, kAll), 15));
        EXPECT_EQ(kernel.visits.size(), visits) << host;
    }
    HostYear = year;
}

// The playback pass alters durations of every entry except a legato one (its first note tied on).
TEST_F(MainLoop2Test, PlaybackAltersDurationsExceptLegato) {
    Build("staff 1\nmeasure 1\nmusic 1 1\n C4~:4 C4:4 D4:2\n");
    kernel.data[26].val = 1;  // alter note durations
    kernel.data[27].val = 70; // percentage
    EXPECT_TRUE(Run(Region(1, 1, 0, 1, 1, kAll), 67));
    EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
    ASSERT_NE(f, nullptr);
    std::vector<bool> perf;
    for (int i = 0; i < f->count; ++i) {
        const uint32_t flags = f->entries[i].flags;
        perf.push_back((flags & EF_PERFDATA) != 0);
    }
    FX_FreeTGF(f, FX_VERSION);
    EXPECT_EQ(perf, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(host::frames::LiveFrameCount(), 0u);
}

} // namespace
