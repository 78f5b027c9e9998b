// The beat-chart spacing tools through the region driver's measure step, each as a table of charts
// before and after: what moves, what stays, the limits and the refusals.
#include <gtest/gtest.h>

#include <map>

#include "beatcharttools.h"
#include "chartfixture.h"
#include "commandglobals.h"

namespace {

// Feeds small chart texts through the measure step and compares the text that comes out. A Case
// carries the tool, its options, the selection and both charts; Run builds the document, fills the
// kernel, loads measure 1, calls DoMeasureStuff and reads the chart back. Check adds the measure's
// width and the done flag. Tests whose done flag varies, or that look at alerts, call Run
// themselves, and the last test sets up a measure without a chart. The kernel and the selection
// are shared between cases, so Run sets them anew each time.
constexpr int kWhole = 0x7FFFFFFF;

// A table row for Run and Check. In the chart text a handle is written EDU@position, so 1024@60 is
// the handle one quarter into the measure, 60 EVPU from its left edge.
struct Case {
    const char* name;
    int tool, variant;
    // Keyed by option number, counted from 1; options left out run as 0.
    std::map<int, int> options;
    const char* chart; // the chart line and its handles, after "chart 1 "
    const char* expected;
    // Added to the measure's built width of 300, which is a separate figure from the chart's own
    // width.
    int widthChange = 0;
    int selectionEnd = kWhole; // EDU of the selection's end
    int endMeasure = 1;        // of the selection
};

struct BeatChartTools : ChartTest {
    EREGION region{};
    void SetUp() override {
        ChartTest::SetUp();
        region.start.measure = 1;
        region.end.measure = 1;
        region.end.eduPosition = kWhole;
        // The global points into this fixture, so TearDown has to clear it before the fixture is
        // destroyed.
        PSelRegion = &region;
    }
    void TearDown() override {
        PSelRegion = nullptr;
        ChartTest::TearDown();
    }
    // Runs the case's tool on measure 1 and returns its chart; done tells whether the entries were
    // skipped.
    std::string Run(const Case& c, bool* done = nullptr) {
        Reset();
        Build(std::string("measure 1-2 width 300 spacing 2\nchart 1 ") + c.chart + "\n");
        kernel.tool = c.tool;
        kernel.variant = c.variant;
        // Values from the case before would otherwise stay in options that this case leaves out.
        for (TData& d : kernel.data)
            d.val = 0;
        // Options count from 1 and the array from 0, so option 1 lands in data[0].
        for (auto [k, v] : c.options)
            kernel.data[k - 1].val = v;
        region.end.eduPosition = c.selectionEnd;
        region.end.measure = int16_t(c.endMeasure);
        kernel.removedHandles = 0;
        // The measure has to be loaded after Build and before the step that works on it.
        Load(1);
        bool skipped = false;
        DoMeasureStuff(kernel, skipped, 0);
        if (done) *done = skipped;
        std::string out = Spacing();
        const std::string head = "chart 1 ";
        // Cases leave out this prefix, so it is cut here to make input and output comparable.
        if (out.rfind(head, 0) == 0) out = out.substr(head.size());
        std::replace(out.begin(), out.end(), '\n', ' ');
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        std::string squeezed;
        // Runs of blanks shrink to one, so the column padding of the text does not matter in a
        // comparison.
        for (char ch : out)
            if (!(ch == ' ' && !squeezed.empty() && squeezed.back() == ' ')) squeezed += ch;
        return squeezed;
    }
    void Check(const Case& c) {
        bool done = false;
        EXPECT_EQ(Run(c, &done), c.expected) << c.name;
        // The chart's width and the measure's must change by the same amount: a chart going from
        // 200 to 230 takes the measure from 300 to 330.
        EXPECT_EQ(Width(1), 300 + c.widthChange) << c.name;
        EXPECT_TRUE(done) << c.name << ": a chart tool's measure has no entry work";
    }
};

// Manual chart: leading space 20, handles every quarter, 40 EVPU apart, closing barline at 200.
constexpr const char* kEven = "width 200 auto 1 0@20 1024@60/1 2048@100/1 3072@140/1";

// Positions after handle 1 are scaled as measured from the left edge: 20% turns 60, 100, 140 into
// 48, 80, 112. Results are then held in bounds: 35 would become 28 but stops at handle 1's 30, and
// at -50% the last handle would reach 210 but stops at the barline, 200.
TEST_F(BeatChartTools, CompressAtTheEndKeepsEachHandleBetweenTheOneBeforeAndTheBarline) {
    const Case cases[] = {
        {"20% frees space at the end",
         3,
         1,
         {{1, 20}},
         kEven,
         "width 200 auto 1 0@20 1024@48/1 2048@80/1 3072@112/1"},
        {"a handle would fall before handle 1",
         3,
         1,
         {{1, 20}},
         "width 100 auto 1 0@30 2048@35/1",
         "width 100 auto 1 0@30 2048@30/1"},
        {"a negative percentage spreads up to the barline",
         3,
         1,
         {{1, -50}},
         kEven,
         "width 200 auto 1 0@20 1024@90/1 2048@150/1 3072@200/1"},
        {"one element: nothing to compress",
         3,
         1,
         {{1, 20}},
         "width 100 auto 1 0@30",
         "width 100 auto 1 0@30"},
    };
    for (const Case& c : cases)
        Check(c);
}

// Option 1 is the amount, option 2 the place: 0 beginning, 1 selection, 2 end. Removal is cut to
// the room there is: -80 at the end gives -60, as the last handle is at 140 and the barline at
// 200. With the selection ending at EDU 2048, that handle and the later ones move, and -50 becomes
// -40 because the handle before is at 60.
TEST_F(BeatChartTools, AddSpaceAtTheEndBeginningOrSelectionWithinItsLimits) {
    const Case cases[] = {
        {"end", 4, 1, {{1, 30}, {2, 2}}, kEven, "width 230 auto 1 0@20 1024@60/1 2048@100/1 3072@140/1", 30},
        {"end: the barline stops at the last handle",
         4,
         1,
         {{1, -80}, {2, 2}},
         kEven,
         "width 140 auto 1 0@20 1024@60/1 2048@100/1 3072@140/1",
         -60},
        {"beginning",
         4,
         1,
         {{1, 10}, {2, 0}},
         kEven,
         "width 210 auto 1 0@30 1024@70/1 2048@110/1 3072@150/1",
         10},
        {"beginning: only the leading space goes",
         4,
         1,
         {{1, -30}, {2, 0}},
         kEven,
         "width 180 auto 1 0@0 1024@40/1 2048@80/1 3072@120/1",
         -20},
        {"selection ending at beat 3",
         4,
         1,
         {{1, 10}, {2, 1}},
         kEven,
         "width 210 auto 1 0@20 1024@60/1 2048@110/1 3072@150/1",
         10,
         2048},
        {"selection: no more than the element before",
         4,
         1,
         {{1, -50}, {2, 1}},
         kEven,
         "width 160 auto 1 0@20 1024@60/1 2048@60/1 3072@100/1",
         -40,
         2048},
        {"selection ending in a later measure: from the beginning",
         4,
         1,
         {{1, 10}, {2, 1}},
         kEven,
         "width 210 auto 1 0@30 1024@70/1 2048@110/1 3072@150/1",
         10,
         2048,
         2},
        {"a chart of its header alone stays",
         4,
         1,
         {{1, 30}, {2, 2}},
         "width 100 auto 1",
         "width 100 auto 1"},
        {"refresh +1", 4, 2, {}, kEven, "width 201 auto 1 0@20 1024@60/1 2048@100/1 3072@140/1", 1},
        {"refresh -1", 4, 3, {}, kEven, "width 199 auto 1 0@20 1024@60/1 2048@100/1 3072@140/1", -1},
    };
    for (const Case& c : cases)
        Check(c);
}

// Option 1 is the limit, option 2 sets the leading space even when it is smaller, and option 3 is
// then subtracted, down to 0. With limit 30 and reduction 4, a space of 20 passes the limit and
// ends at 16. The handles and the barline follow by the same amount.
TEST_F(BeatChartTools, LeadingSpaceIsLimitedSetOrReduced) {
    const Case cases[] = {
        {"limited to 12", 7, 1, {{1, 12}}, kEven, "width 192 auto 1 0@12 1024@52/1 2048@92/1 3072@132/1", -8},
        {"below the limit it stays",
         7,
         1,
         {{1, 30}},
         kEven,
         "width 200 auto 1 0@20 1024@60/1 2048@100/1 3072@140/1"},
        {"below the limit, then reduced",
         7,
         1,
         {{1, 30}, {3, 4}},
         kEven,
         "width 196 auto 1 0@16 1024@56/1 2048@96/1 3072@136/1",
         -4},
        {"always set",
         7,
         1,
         {{1, 30}, {2, 1}},
         kEven,
         "width 210 auto 1 0@30 1024@70/1 2048@110/1 3072@150/1",
         10},
        {"reduced by no more than there is",
         7,
         1,
         {{1, 30}, {3, 50}},
         kEven,
         "width 180 auto 1 0@0 1024@40/1 2048@80/1 3072@120/1",
         -20},
    };
    for (const Case& c : cases)
        Check(c);
}

// Option 2 picks where the stretch ends: 0 at the last handle, 1 at the barline. Expanding by 20
// turns the 120 EVPU between 20 and 140 into 140, so the handle 40 in goes to 46, fractions
// dropped, and stands at 66. Up to the barline the stretch is 180, so 130 and 250 each exceed
// their own stretch and leave the chart as it was.
TEST_F(BeatChartTools, ExpandAndCompressSpacingScaleTheStretchOrRefuse) {
    const Case cases[] = {
        {"expand: leading space and last element keep their size",
         18,
         1,
         {{1, 20}},
         kEven,
         "width 220 auto 1 0@20 1024@66/1 2048@113/1 3072@160/1",
         20},
        // Handle 1 at EDU 0 is not after the selection's start: the stretch begins there.
        {"expand up to the barline",
         18,
         1,
         {{1, 20}, {2, 1}},
         kEven,
         "width 220 auto 1 0@20 1024@64/1 2048@108/1 3072@153/1",
         20},
        {"compress", 19, 1, {{1, 60}}, kEven, "width 140 auto 1 0@20 1024@40/1 2048@60/1 3072@80/1", -60},
        {"compress by more than the stretch is refused", 19, 1, {{1, 130}}, kEven, kEven},
        {"compress past the barline is refused", 19, 1, {{1, 250}, {2, 1}}, kEven, kEven},
    };
    for (const Case& c : cases)
        Check(c);
}

// A handle is extraneous when its share of the distance between its neighbours matches its share
// of the time. At 60 between 20 and 100 it has 40 of 80, and 1024 of 2048 EDUs: both one half. At
// 141 between 100 and 180 it has 41 of 80, so tolerance 0 keeps it.
TEST_F(BeatChartTools, ExtraneousHandlesAreThoseWhoseFractionsAgree) {
    const Case cases[] = {
        {"proportional: all but handle 1",
         2,
         1,
         {{1, 50}},
         "width 180 auto 1 0@20 1024@60/1 2048@100/1 3072@140/1",
         "width 180 auto 1 0@20"},
        // The first pass drops handles 2 and 4; the next one finds handle 3 within 25 per mille.
        {"tolerance 30: passes repeat while handles drop",
         2,
         1,
         {{1, 30}},
         "width 180 auto 1 0@20 1024@60/1 2048@99/1 3072@140/1",
         "width 180 auto 1 0@20"},
        {"tolerance 0 drops only exact agreement",
         2,
         1,
         {{1, 0}},
         "width 180 auto 1 0@20 1024@60/1 2048@100/1 3072@141/1",
         "width 180 auto 1 0@20 2048@100/1 3072@141/1"},
        {"out of order: never dropped",
         2,
         1,
         {{1, 1000}},
         "width 180 auto 1 0@20 1024@60/1 2048@50/1 3072@140/1",
         "width 180 auto 1 0@20 1024@60/1 2048@50/1 3072@140/1"},
    };
    for (const Case& c : cases) {
        bool done = false;
        EXPECT_EQ(Run(c, &done), c.expected) << c.name;
        // One side is made a std::string so that the texts are compared, not the two pointers.
        EXPECT_EQ(done, c.expected != std::string(c.chart))
            << c.name << ": done only when a handle was dropped";
    }
}

TEST_F(BeatChartTools, ProportionalityWidensShortNotesRepeatsAtMostTenTimesAndStopsOnDisorder) {
    // Tool 6 defaults: 70%, not tight, 500 EVPU, 400%, last note 60%, 2 and 10.
    const std::map<int, int> defaults{{1, 70}, {2, 0}, {3, 500}, {4, 400}, {5, 60}, {6, 1}, {7, 2}, {8, 10}};
    // Quarter, quarter, half, half: the second quarter is squeezed against its equal neighbour.
    Case squeezed{"", 6, 1, defaults, "width 250 auto 1 total 6144 0@20 1024@80/1 2048@100/1 4096@170/1", ""};
    const std::string after = Run(squeezed);
    // Forward against the half notes (factor 1252: +5), then backward against the first quarter
    // (factor 1691: +17); the next pass finds nothing more to do.
    EXPECT_EQ(after, "width 272 auto 1 total 6144 0@20 1024@80/1 2048@122/1 4096@192/1");
    EXPECT_EQ(Width(1), 322);

    // The last quarter is squeezed against the half before it, but at 10% for the last note the
    // factor stays below 1000: nothing moves, yet the pass counts as a change and repeats, until the
    // tenth repetition ends it.
    auto lastNote = defaults;
    // Option 5 is the percentage for the last note, lowered here from 60.
    lastNote[5] = 10;
    Case repeating{"",
                   6,
                   1,
                   lastNote,
                   "width 100 auto 1 total 3072 0@20 2048@90/1",
                   "width 100 auto 1 total 3072 0@20 2048@90/1"};
    // The chart comes back as it went in, so this run shows that the repetition ends, not how many
    // passes it took.
    EXPECT_EQ(Run(repeating), repeating.expected);

    Case one{"one element", 6, 1, defaults, "width 100 auto 1 0@20", "width 100 auto 1 0@20"};
    EXPECT_EQ(Run(one), one.expected);

    // The answer has to be scripted before the run that raises the message.
    alerts.Number(8, host::alerts::OK);
    Case disorder{"",
                  6,
                  1,
                  defaults,
                  "width 200 0@20/100 1024@10/50 2048@150/1",
                  "width 200 0@20/100 1024@10/50 2048@150/1"};
    // The second handle, at 10, lies left of the first, at 20; the chart must come back untouched.
    EXPECT_EQ(Run(disorder), disorder.expected);
    bool shown = false;
    for (const auto& a : alerts.Transcript())
        shown = shown || a.text.find("out of order") != std::string::npos;
    EXPECT_TRUE(shown) << "message 8";
}

// Option 3 sets 0x2000 in flags and option 4 sets 0x4000 in flags2. With option 5 on as well, both
// bits are still set but done comes back false.
TEST_F(BeatChartTools, ResetSetsTheMeasureFlagBitsAndSavesWhenEitherChanged) {
    struct Flags {
        std::map<int, int> options;
        uint16_t flags, flags2;
        bool done;
    } cases[] = {
        {{{3, 1}}, 0x2000, 0, true},
        {{{4, 1}}, 0, 0x4000, true},
        {{{3, 1}, {4, 1}, {5, 1}}, 0x2000, 0x4000, false},
    };
    for (const Flags& c : cases) {
        Reset();
        Build("measure 1\n");
        kernel.tool = 58;
        for (int k = 1; k <= 5; ++k)
            kernel.data[k - 1].val = c.options.count(k) ? c.options.at(k) : 0;
        Load(1);
        bool done = false;
        DoMeasureStuff(kernel, done, 0);
        EDTMeasureSpec2014 spec;
        // Reads the record back from the document, so the bits must have been saved and not just
        // set in the kernel's copy.
        fx_loadmeasurespec(1, spec);
        EXPECT_EQ(spec.flags, c.flags);
        EXPECT_EQ(spec.flags2, c.flags2);
        EXPECT_EQ(done, c.done);
    }
}

} // namespace
