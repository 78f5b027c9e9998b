// The system layout tools in process: split, the layout around deleted and inserted measures, join,
// shift, measure widths and fit measures, with their refusals, and failures and cancels that leave
// the systems as they were.
#include <gtest/gtest.h>

#include <map>

#include "chartfixture.h"
#include "commandglobals.h"
#include "edits/edits.h"
#include "spacingservices.h"
#include "staffsystems.h"

namespace {

constexpr int kWhole = 0x7FFFFFFF;

// Three systems of 4, 3 and 3 measures; staff 2's list in system 3 differs, to follow optimisations.
constexpr const char* kLayout = "staff 1\nstaff 2\nmeasure 1-10\n"
                                "system 1 measures 1-4 staves 1 2 locked\n"
                                "system 2 measures 5-7 staves 1 2 locked\n"
                                "system 3 measures 8-10 staves 2 locked\n";

struct SystemLayout : ChartTest {
    EREGION region{};
    void SetUp() override {
        ChartTest::SetUp();
        Build(kLayout);
        region.end.slot = 2;
        region.start.slot = 1;
        region.end.eduPosition = kWhole;
        PSelRegion = &region;
    }
    void TearDown() override {
        PSelRegion = nullptr;
        host::CancelAtProgress(0);
        ChartTest::TearDown();
    }
    void Select(int first, int last) {
        region.start.measure = int16_t(first);
        region.end.measure = int16_t(last);
    }
    void Options(std::map<int, int> values) {
        for (TData& d : kernel.data)
            d.val = 0;
        for (auto [k, v] : values)
            kernel.data[k - 1].val = v;
    }
    // The systems as "first-last" ranges, each with the staves of its list.
    static std::string Systems() {
        TStaffSystems list(nullptr);
        std::string out;
        for (int s = 1; s <= list.Count(); ++s) {
            out += (s > 1 ? " " : "") + std::to_string(list.First(s)) + "-" + std::to_string(list.End(s) - 1);
            TInstruments staves{short(s)};
            out += staves.Size() == 1 ? "*" : "";
        }
        return out;
    }
};

TEST_F(SystemLayout, SplitCutsAfterTheSelectionOrInShares) {
    struct Case {
        int first, last, n;
        const char* expected;
    } cases[] = {
        {2, 2, 2, "1-2 3-4 5-7 8-10*"}, // right after the selection
        {3, 4, 2, "1-2 3-4 5-7 8-10*"}, // the selection ends the system: in the middle
        {8, 8, 3, "1-4 5-7 8-8* 9-9* 10-10*"},
        {1, 1, 4, "1-1 2-2 3-3 4-4 5-7 8-10*"},
    };
    for (const Case& c : cases) {
        Reset();
        Build(kLayout);
        Select(c.first, c.last);
        TStaffSystems systems(nullptr);
        EXPECT_TRUE(SplitSystem(kernel, c.n, systems, true)) << c.first << " into " << c.n;
        EXPECT_EQ(Systems(), c.expected) << c.first << " into " << c.n;
    }
}

TEST_F(SystemLayout, SplitOfFiveMeasuresIntoThreeGivesOneTwoAndTwo) {
    Reset();
    Build("staff 1\nmeasure 1-5\nsystem 1 measures 1-5 locked\n");
    Select(1, 1);
    TStaffSystems systems(nullptr);
    EXPECT_TRUE(SplitSystem(kernel, 3, systems, false));
    EXPECT_EQ(Systems(), "1-1 2-3 4-5");
}

TEST_F(SystemLayout, RefusalsAndCancelsLeaveTheSystemsAsTheyWere) {
    const std::string before = Spacing();
    struct Case {
        const char* name;
        int first, last, n;
        int cancelAt;
        const char* alert;
    } cases[] = {
        {"across two systems", 4, 5, 2, 0, "exactly one system"},
        {"more systems than measures", 5, 5, 4, 0, "too high"},
        {"fewer than two", 5, 5, 1, 0, "too low"},
        {"cancelled while shifting optimisations", 5, 5, 2, 1, nullptr},
        {"cancelled while initialising new systems", 5, 5, 2, 2, nullptr},
    };
    for (const Case& c : cases) {
        if (c.alert) alerts.Text(c.alert, host::alerts::OK);
        host::CancelAtProgress(c.cancelAt);
        Select(c.first, c.last);
        TStaffSystems systems(nullptr);
        EXPECT_FALSE(SplitSystem(kernel, c.n, systems, true)) << c.name;
        EXPECT_EQ(Spacing(), before) << c.name << ": the splits saved before are undone";
        host::CancelAtProgress(0);
    }
}

TEST_F(SystemLayout, BeforeDeletingRemovesEmptiedSystemsAndAfterInsertingGrowsThem) {
    // Measures 5-8 fill system 2 and begin system 3: system 2 goes, system 3's optimisation moves to
    // system 2, which keeps the two measures left after the deletion (the measures themselves are
    // deleted by the user afterwards).
    Select(5, 8);
    EXPECT_TRUE(MeasureLayout(kernel, -4, 0));
    EXPECT_EQ(Systems().substr(0, 9), "1-4 5-6* ");

    // Two measures inserted at measure 5 of a document that now has twelve.
    const std::string inserted = std::string(kLayout).replace(std::string(kLayout).find("1-10"), 4, "1-12");
    Reset();
    Build(inserted);
    Select(5, 6);
    EXPECT_TRUE(MeasureLayout(kernel, 2, 0));
    EXPECT_EQ(Systems(), "1-4 5-9 10-12*");

    Reset();
    Build(inserted);
    Select(5, 6);
    EXPECT_TRUE(MeasureLayout(kernel, 2, 1)) << "and one new system, split after the middle measure";
    EXPECT_EQ(Systems(), "1-4 5-7 8-9 10-12*");
}

TEST_F(SystemLayout, JoinTakesTwoNeighboursAndShiftMovesOptimisations) {
    alerts.Text("exactly two systems", host::alerts::OK);
    Select(4, 4);
    EXPECT_FALSE(JoinSystems(kernel));
    Select(4, 5);
    EXPECT_TRUE(JoinSystems(kernel));
    EXPECT_EQ(Systems(), "1-7 8-10*");

    Reset();
    Build(kLayout);
    Select(5, 5);
    struct Case {
        int d;
        bool ok;
        const char* expected;
    } cases[] = {
        {0, false, "1-4 5-7 8-10*"},
        {-2, false, "1-4 5-7 8-10*"},
        {2, false, "1-4 5-7 8-10*"},
        {-1, true, "1-4 5-7* 8-10*"},
    };
    alerts.Text("other than 0", host::alerts::OK);
    alerts.Text("beginning of the file", host::alerts::OK);
    alerts.Text("end of the file", host::alerts::OK);
    for (const Case& c : cases) {
        Options({{1, c.d}, {2, 0}});
        EXPECT_EQ(ShiftSystems(kernel), c.ok) << c.d;
        EXPECT_EQ(Systems(), c.expected) << c.d;
    }
}

TEST_F(SystemLayout, MeasureWidthsByContentAndMeter) {
    Reset();
    Build("staff 1\nstaff 2\nmeasure 1-4\nmeasure 5 time 16/4\nmeasure 6 time 2/4\n"
          "music 1 1\n C4:1 | C4:2 D4:2 | r:1 | | C4:e16384 | C4:2\n"
          "mmrest 4 width 300 end 5\n");
    Select(1, 6);
    TData options[kOptionValues];
    options[0].val = 250, options[1].val = 150, options[2].val = 180, options[3].val = 100;
    EXPECT_TRUE(MeasureWidths(kernel, &region, options));
    // p = 100: the width follows the duration; 16/4 at 720 EVPU stays within the record.
    const int expected[] = {180, 240, 180, 150, 720, 90};
    for (int m = 1; m <= 6; ++m)
        EXPECT_EQ(Width(m), expected[m - 1]) << "measure " << m;
    EXPECT_NE(Spacing().find("mmrest 4 width 250 end 5"), std::string::npos) << Spacing();

    // 9999 x 4 would overflow the width: refused, naming the option, and no width is set.
    options[2].val = 9999;
    options[1].val = 300;
    EXPECT_FALSE(MeasureWidths(kernel, &region, options));
    EXPECT_EQ(Width(5), 720);
    EXPECT_EQ(Width(4), 150) << "an earlier measure that fitted is not set either";
    bool said = false;
    for (const auto& a : alerts.Transcript())
        said =
            said || a.text.find("The width for measures with only one note, scaled for the time signature of "
                                "measure 5, would be 39996 EVPU") != std::string::npos;
    EXPECT_TRUE(said);
}

TEST_F(SystemLayout, FitMeasuresChecksItsRangeAndReportsTheFitting) {
    struct Case {
        std::map<int, int> options;
        bool ok;
        const char* expected;
        const char* alert;
    } cases[] = {
        {{{2, 5}, {3, 3}, {4, 1}}, false, "1-4 5-7 8-10*", "first measure not after its last"},
        {{{2, 5}, {3, 11}, {4, 1}}, false, "1-4 5-7 8-10*", "measure range of the document"},
        {{{2, 1}, {3, 3}, {4, 4}}, false, "1-4 5-7 8-10*", "amount of systems"},
        {{{2, 1}, {3, 10}, {4, 2}}, true, "1-5 6-10", nullptr}, // system 3's list goes with it
    };
    for (const Case& c : cases) {
        if (c.alert) alerts.Text(c.alert, host::alerts::OK);
        Options(c.options);
        EXPECT_EQ(FitMeasures(kernel), c.ok);
        EXPECT_EQ(Systems(), c.expected);
    }
}

TEST_F(SystemLayout, BeforeDeletingThroughTheEngineAsksForTheDeletionNext) {
    // Code 151 has no menu item: the engine runs it as the staff list manager would.
    Select(5, 8);
    Immediate_SelRegion = region;
    Immediate_DocRegion = region;
    Immediate_DocRegion.start.measure = 1;
    Immediate_DocRegion.end.measure = 10;
    alerts.Number(5, host::alerts::OK);
    EXPECT_EQ(kernel.Engine(51, 1, 1, true, false), 1);
    bool asked = false;
    for (const auto& a : alerts.Transcript())
        asked = asked || a.text.find("delete the measures by pressing the Delete key") != std::string::npos;
    EXPECT_TRUE(asked) << "message 5";
    EXPECT_EQ(Systems().substr(0, 9), "1-4 5-6* ");
    Immediate_SelRegion = Immediate_DocRegion = EREGION{};
}

} // namespace
