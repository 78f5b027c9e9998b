// The kernel's beat chart: loading only in the chart spacing modes, saving with dropped handles and
// no stale tail, the effective positions of manual and automatic charts, freezing an automatic
// chart, and positions of EDU offsets.
#include <gtest/gtest.h>

#include "chartfixture.h"
#include "fxgeneric.h"

namespace {

using BeatChart = ChartTest;

TEST_F(BeatChart, LoadsOnlyInTheChartSpacingModesAndSavesWhatItLoaded) {
    struct Case {
        int mode;
        bool read;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, false}, {6, true}, {7, false}};
    for (const Case& c : cases) {
        Reset();
        Build("measure 1 spacing " + std::to_string(c.mode) +
              "\nchart 1 width 200 auto 1\n 0@20 1024@90/1 2048@150/1\n");
        Load(1);
        EXPECT_EQ(kernel.beatChartLoaded, c.read) << "mode " << c.mode;
        // Without a loaded chart there is nothing to compare or save, so the round trip is checked
        // for modes 2 and 6 alone.
        if (!c.read) continue;
        EXPECT_EQ(kernel.chartCount, 3);
        const std::string before = Spacing();
        kernel.SaveBeatChart(1, false);
        EXPECT_EQ(Spacing(), before) << "a loaded chart saves back as it was";
        EXPECT_EQ(kernel.refreshMeasure, 1);
    }
}

TEST_F(BeatChart, AMissingHeaderIsNoChartAndAHeaderAloneHasNoElements) {
    Build("measure 1-2 spacing 2\nchart 2 width 100 auto 1\n");
    Load(1);
    EXPECT_FALSE(kernel.beatChartLoaded);
    Load(2);
    EXPECT_TRUE(kernel.beatChartLoaded);
    EXPECT_EQ(kernel.chartCount, 0);
    kernel.beatChart[1].edu = 999; // stale: a header-only chart never reads slot 1
    kernel.logBC(false);
    // Half of the 4096 EDU measure lands at half of the chart width, 100 * 2048 / 4096 = 50; the
    // stale 999 in slot 1 would spoil this if it were read.
    EXPECT_EQ(kernel.CalcBCpos(2048), 50) << "positions scale over the measure's width";
}

TEST_F(BeatChart, SavingDropsMarkedElementsButNeverTheHeaderOrHandleOneAndLeavesNoTail) {
    Build("measure 1 spacing 2\nchart 1 width 200 auto 1\n 0@20 1024@60/1 2048@100/1 3072@140/1\n");
    Load(1);
    kernel.removedHandles = 0;
    // Marks 0 and 1 have no effect, as the header and handle 1 must survive; 2 and 4 are dropped
    // and the element at 2048 moves up from index 3 to 2. removedHandles therefore counts 2, and
    // index 3 must be gone from the store.
    for (int i : {0, 1, 2, 4})
        kernel.marks[i] = 1;
    kernel.SaveBeatChart(1, true);
    EXPECT_EQ(Spacing(), "chart 1 width 200 auto 1\n  0@20 2048@100/1\n");
    EXPECT_EQ(kernel.removedHandles, 2);
    EDTBeatChartElement stale;
    EXPECT_FALSE(fx_loadother(TAG_BEAT_CHART, 1, 3, &stale, 12)) << "no record past the shorter chart";
}

TEST_F(BeatChart, EffectiveLengthsTakeTheLargerOfManualAndAutomaticExtents) {
    // An automatic chart whose manual fields are stale: handle 2's element is wider manually.
    Build("measure 1 width 230 spacing 2\nchart 1 width 200 auto 210\n 0@20/24 1024@90/96 2048@150/150\n");
    Load(1);
    EXPECT_FALSE(kernel.logBC(false));
    // Each step is the larger of the manual and the automatic distance: 20 or 24, 70 or 72, 60 or
    // 54, and to the end 50 or 60. Added up they give 24, 96, 156 and 216.
    EXPECT_EQ(kernel.effPos[1], 24);
    EXPECT_EQ(kernel.effPos[2], 24 + 72);
    EXPECT_EQ(kernel.effPos[3], 24 + 72 + 60);
    EXPECT_EQ(kernel.effPos[4], 24 + 72 + 60 + 60);
    EXPECT_EQ(kernel.CalcBCpos(0), 0) << "handle 1 at EDU 0";
    EXPECT_EQ(kernel.CalcBCpos(1), 24) << "the first EDU after handle 1 starts at cum[1]";
    for (int k = 2; k <= 3; ++k)
        EXPECT_EQ(kernel.CalcBCpos(kernel.beatChart[k].edu), kernel.effPos[k]) << "handle " << k;
    // EDU 512 is halfway between the handles at 0 and 1024, so half of the 72 is added to 24,
    // giving 60.
    EXPECT_EQ(kernel.CalcBCpos(512), 24 + 36);
    EXPECT_EQ(kernel.EDUlen(3), 4096 - 2048);
    EXPECT_EQ(kernel.EDUlen(4), 1024) << "beyond the chart";
    EXPECT_EQ(kernel.Posilen(4), 0) << "beyond the chart";
}

TEST_F(BeatChart, FreezingAnAutomaticChartKeepsTheLargerOrTheAutomaticLengths) {
    const char* text =
        "measure 1 width 230 spacing 2\nchart 1 width 200 auto 210\n 0@20/24 1024@90/96 2048@150/150\n";
    Build(text);
    Load(1);
    // With false the larger distances are frozen, so the chart ends at 216 and the measure width
    // stays 230.
    EXPECT_TRUE(kernel.EnsureBeatChartIsManual(false));
    kernel.SaveBeatChart(1, false);
    EXPECT_EQ(Spacing(), "chart 1 width 216 auto 1\n  0@24 1024@96/1 2048@156/1\n");
    EXPECT_EQ(kernel.measureSpec.width, 230);

    Reset();
    Build(text);
    Load(1);
    // With true the automatic positions are frozen instead, ending at 210, and the measure width
    // becomes 210 + 22 = 232.
    EXPECT_TRUE(kernel.EnsureBeatChartIsManual(true));
    kernel.SaveBeatChart(1, false);
    EXPECT_EQ(Spacing(), "chart 1 width 210 auto 1\n  0@24 1024@96/1 2048@150/1\n");
    EXPECT_EQ(kernel.measureSpec.width, 210 + 22);
}

TEST_F(BeatChart, AChartOfTheMostElementsHasEveryCumulativePosition) {
    // 999 half notes: 2,045,952 EDU.
    std::string text = "measure 1 time 999/2 spacing 2\nchart 1 width 32000 auto 1\n";
    for (int i = 0; i < 1999; ++i)
        text += " " + std::to_string(i * 1000) + "@" + std::to_string(10 + i * 16) + (i ? "/1" : "");
    Build(text + "\n");
    Load(1);
    ASSERT_EQ(kernel.chartCount, 1999);
    kernel.logBC(false);
    EXPECT_EQ(kernel.effPos[1999], 10 + 1998 * 16);
    EXPECT_EQ(kernel.effPos[2000], 32000);
    const int last = 10 + 1998 * 16, lastEdu = 1998 * 1000, total = 999 * 2048;
    // The last handle is at 31978 and the chart ends at 32000, so the middle of the remaining
    // 47952 EDU adds 11 and gives 31989.
    EXPECT_EQ(kernel.CalcBCpos(lastEdu + (total - lastEdu) / 2), last + (32000 - last) / 2);
}

} // namespace
