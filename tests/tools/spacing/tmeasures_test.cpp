// Measure fitting: ranges into a number of systems (whole systems, inside one system, with forced
// boundaries and multimeasure rests), the refusals, and the evening out of system widths.
#include <gtest/gtest.h>

#include "chartfixture.h"
#include "staffsystems.h"
#include "tmeasures.h"

namespace {

struct Fitting : ChartTest {
    // The systems as "first-last" ranges.
    static std::string Systems() {
        TStaffSystems list(nullptr);
        std::string out;
        for (int s = 1; s <= list.Count(); ++s)
            out += (s > 1 ? " " : "") + std::to_string(list.First(s)) + "-" + std::to_string(list.End(s) - 1);
        return out;
    }
    // Fits measures first..last of the document into n systems, the region running to the end.
    bool Fit(int first, int last, int n) {
        TStaffSystems list(nullptr);
        TMeasures measures(&list);
        EREGION region{};
        region.start.measure = 1;
        region.end.measure = int16_t(measures.specs.size());
        return measures.FitMeasures(first, last, n, &region, false, true);
    }
};

TEST_F(Fitting, RangesAreFittedAndTheMeasuresAroundThemKeepTheirSystems) {
    struct Case {
        const char* name;
        const char* systems; // score text
        int first, last, n;
        const char* expected;
    } cases[] = {
        {"whole systems into more", "system 1 measures 1-4 locked\nsystem 2 measures 5-8 locked\n", 1, 8, 4,
         "1-2 3-4 5-6 7-8"},
        {"whole systems into fewer",
         "system 1 measures 1-2 locked\nsystem 2 measures 3-4 locked\nsystem 3 measures 5-6 "
         "locked\nsystem 4 measures 7-8 locked\n",
         1, 8, 2, "1-4 5-8"},
        {"as many systems only balances", "system 1 measures 1-1 locked\nsystem 2 measures 2-8 locked\n", 1,
         8, 2, "1-4 5-8"},
        // Measures 3-6 of one system: the range is split off at its bounds first.
        {"a range inside one system", "system 1 measures 1-8 locked\n", 3, 6, 2, "1-2 3-4 5-6 7-8"},
        // Measures 1-2 of one system into 2: the later measures keep a system of their own.
        {"a range at the start of a system split into two", "system 1 measures 1-8 locked\n", 1, 2, 2,
         "1-1 2-2 3-8"},
        {"a range ending inside the next system",
         "system 1 measures 1-4 locked\nsystem 2 measures 5-8 locked\n", 1, 6, 2, "1-3 4-6 7-8"},
    };
    for (const Case& c : cases) {
        Reset();
        Build(std::string("staff 1\nmeasure 1-8\n") + c.systems);
        EXPECT_TRUE(Fit(c.first, c.last, c.n)) << c.name;
        EXPECT_EQ(Systems(), c.expected) << c.name;
    }
}

TEST_F(Fitting, AForcedBoundarySplitsTheTask) {
    Build("staff 1\nmeasure 1-10\nmeasure 6 flags2 0x8000\nsystem 1 measures 1-10 locked\n");
    EXPECT_TRUE(Fit(1, 10, 4));
    EXPECT_EQ(Systems(), "1-2 3-5 6-7 8-10") << "measures 1-5 into 2 systems, 6-10 into 2";
}

TEST_F(Fitting, AMultimeasureRestCountsOnceAndMovesAsOne) {
    Build("staff 1\nmeasure 1-8\nmmrest 3 width 240 end 7\nsystem 1 measures 1-8 locked\n");
    TStaffSystems list(nullptr);
    TMeasures measures(&list);
    EXPECT_EQ(measures.widths, (std::vector<int32_t>{240, 240, 240, 0, 0, 0, 240, 240}));
    EXPECT_EQ(measures.AddMeasureWidths(1, 0, 0), 5 * 240);
    EXPECT_TRUE(Fit(1, 8, 2));
    // Five measures of a system: the rest begins the second, as even as the other way (720 and 480).
    EXPECT_EQ(Systems(), "1-2 3-8") << "the rest's first measure is not parted from the measures it covers";
}

// Measures 1, 2, the rest over 3-6, 7 and 8 are five measures of a system: cut into shares of
// them, and fitted into five systems at most.
TEST_F(Fitting, AMultimeasureRestIsOneMeasureOfASystem) {
    const char* score = "staff 1\nmeasure 1-8\nmmrest 3 width 240 end 7\nsystem 1 measures 1-8 locked\n";
    Build(score);
    {
        TStaffSystems list(nullptr);
        TMeasures measures(&list);
        EXPECT_EQ(measures.Units(1, 9), 5);
        EXPECT_EQ(measures.Units(4, 9), 3) << "a range starting among the covered measures";
        EXPECT_EQ(measures.Cuts(1, 9, 3), (std::vector<int>{7, 2})) << "the last cut first";
        EXPECT_EQ(measures.Cuts(1, 9, 5), (std::vector<int>{8, 7, 3, 2}));
        EXPECT_EQ(measures.NextBoundary(4), 7);
        EXPECT_EQ(measures.NextBoundary(3), 3);
    }
    EXPECT_TRUE(Fit(1, 8, 5));
    EXPECT_EQ(Systems(), "1-1 2-2 3-6 7-7 8-8");
    Reset();
    Build(score);
    alerts.Text("amount of systems", host::alerts::OK);
    EXPECT_FALSE(Fit(1, 8, 6));
    EXPECT_EQ(alerts.Transcript().size(), 1u);
}

TEST_F(Fitting, TooManySystemsAreRefusedWithAMessage) {
    Build("staff 1\nmeasure 1-3\nsystem 1 measures 1-3 locked\n");
    alerts.Text("amount of systems", host::alerts::OK);
    EXPECT_FALSE(Fit(1, 3, 4));
    EXPECT_EQ(alerts.Transcript().size(), 1u);
}

TEST_F(Fitting, RedistributionMovesABoundaryTheSameWayOnConsecutivePasses) {
    // One measure and seven: the boundary must move right three times to even them out.
    Build("staff 1\nmeasure 1-8\nsystem 1 measures 1-1 locked\nsystem 2 measures 2-8 locked\n");
    TStaffSystems list(nullptr);
    TMeasures measures(&list);
    EXPECT_TRUE(measures.RedistributeMeasures(1, 2, true, true));
    EXPECT_EQ(Systems(), "1-4 5-8");
    EXPECT_FALSE(measures.RedistributeMeasures(2, 2, true, true)) << "a single system only re-locks";
}

} // namespace
