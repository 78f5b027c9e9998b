// The slur geometry services: positions inside a measure with and without its beat chart, distances
// over several measures, the side a slur lies on, contours rewritten in place and engraver slurs.
#include "slurgeometry.h"

#include <gtest/gtest.h>

#include <cstring>

#include "chartfixture.h"
#include "entryframes.h"
#include "hostyear.h"
#include "fxgeneric.h"
#include "store/kitcalls.h"
#include "transposedview.h"

namespace {

struct SlurGeometryTest : ChartTest {
    void SetUp() override {
        ChartTest::SetUp();
        transposed = false;
    }
    void TearDown() override {
        for (auto& p : LayerPrefs)
            p = EDTLayerPrefs{};
        ChartTest::TearDown();
    }
};

TEST_F(SlurGeometryTest, PositionsFromTheChartOrFromTheWidth) {
    // Measure 2 keeps a chart from an earlier spacing mode: its width counts. Measure 4's chart is
    // automatic with stale manual fields: the host's spacing counts.
    Build("staff 1\nmeasure 1 width 200 spacing 2\nmeasure 2 width 300 spacing 0\nmeasure 3 width 200 "
          "spacing 6\n"
          "measure 4 width 300 spacing 2\nmeasure 5 width 400 spacing 2\n"
          "chart 1 width 200 0@20 1024@90 2048@150\nchart 2 width 600 0@20 1024@300 2048@400\n"
          "chart 3 width 200 512@40 2048@140\n"
          "chart 4 width 60 auto 264 0@20/24 1024@30/84 2048@40/144 3072@50/204\n"
          "chart 5 width 400\n");
    struct Case {
        int measure, edu, position;
    } cases[] = {
        {1, 0, 20},
        {1, 1024, 90},
        {1, 1536, 120} /* between two handles */,
        {1, 3000, 200} /* beyond the last handle: the width */,
        {2, 1024, 75},
        {2, 0, 0},
        {2, 4096, 300} /* no chart read: in proportion to the width */,
        {3, 0, 100} /* before the first handle */,
        {3, 512, 40},
        {3, 1280, 90},
        {4, 0, 24},
        {4, 2048, 144},
        {4, 2560, 174},
        {5, 2048, 200} /* the header only: in proportion to the width */,
    };
    for (const auto& c : cases) {
        Load(c.measure);
        EXPECT_EQ(kernel.LoadSlurBeatChart(c.measure), c.measure != 2 && c.measure != 5) << c.measure;
        EXPECT_EQ(kernel.CalcPosition(c.edu, c.measure), c.position) << c.measure << " " << c.edu;
    }
    // The distances read the charts the same way.
    EXPECT_EQ(kernel.CalculateDistance(4, 0, 4, 2048), 120);
    EXPECT_EQ(kernel.CalculateDistance(2, 0, 2, 2048), 150);
}

TEST_F(SlurGeometryTest, DistanceOverThreeMeasuresAddsEachWidthBetween) {
    Build("staff 1\nmeasure 1 width 200\nmeasure 2 width 300\nmeasure 3 width 400\nmeasure 4 width 250\n");
    EXPECT_EQ(kernel.CalculateDistance(1, 2048, 3, 1024), 100 + 300 + 100);
    EXPECT_EQ(kernel.CalculateDistance(1, 2048, 4, 0), 100 + 300 + 400);
    // The last measure's specification is left in the buffer.
    EXPECT_EQ(kernel.measureSpec.width, 250);
    EXPECT_EQ(kernel.CalculateDistance(2, 1024, 2, 3072), 150);
}

TEST_F(SlurGeometryTest, SideFromTypeLayerFreezeAndStems) {
    constexpr uint16_t down = LP_FREEZE, up = LP_FREEZE | LP_FREEZEUP, others = LP_FREEZE | LP_ONLYOTHERS;
    struct Case {
        int type;
        bool up1, up2;
        uint16_t prefs;
        bool otherLayers, above;
    } cases[] = {
        {0, false, false, up, false, false},
        {1, true, true, down, false, true},
        {8, false, false, up, false, false},
        {9, true, true, down, false, true},
        {15, true, true, 0, false, false},
        {15, true, false, 0, false, true},
        {16, false, false, 0, false, true},
        {15, true, true, up, false, true},
        {16, false, false, down, false, false},
        {15, true, true, others | LP_FREEZEUP, false, false},
        {15, true, true, others | LP_FREEZEUP, true, true},
    };
    for (const auto& c : cases) {
        LayerPrefs[1].flags = c.prefs;
        EDTOldSmartShape shape;
        shape.shapeType = uint16_t(c.type);
        EXPECT_EQ(kernel.IsSlurAbove(shape, c.up1, c.up2, 1, c.otherLayers), c.above)
            << c.type << " " << c.up1 << c.up2 << " " << c.prefs << " " << c.otherLayers;
    }
}

// Two points with one span: a span at it takes the point reached first, one beyond it interpolates
// towards the next point; no division by their zero difference happens.
TEST(SlurContourTable, PointsSharingASpan) {
    TMiscKernel k;
    // The medium and the long slur share their span; the short and the medium in the second.
    const int16_t tables[2][12] = {{100, 10, 20, 300, 30, 40, 300, 50, 61, 0, 0, 0},
                                   {100, 10, 20, 100, 30, 41, 400, 50, 60, 0, 0, 0}};
    struct Case {
        int table, span, inset, height;
    } cases[] = {{0, 200, 20, 30}, {0, 300, 50, 61}, {1, 100, 10, 20}, {1, 250, 40, 50}};
    for (const auto& c : cases) {
        std::copy(tables[c.table], tables[c.table] + 12, k.slurContour.words);
        int inset = 0;
        EXPECT_EQ(k.CalculateSlurContour(c.span, inset), c.height) << c.table << " " << c.span;
        EXPECT_EQ(inset, c.inset) << c.table << " " << c.span;
    }
}

TEST(SlurEngraver, SetsTheStyleAndClearsTheControlPointsOnly) {
    EDTOldSmartShape shape;
    shape.flags = 0x00100001u | SSF_ENTRYBASED;
    shape.termSeg1.endPtAdj.offset = ETOFFSET(-5, 10);
    shape.termSeg2.endPtAdj.offset = ETOFFSET(7, 12);
    for (SSCTLPTADJ* c : {&shape.termSeg1.ctlPtAdj, &shape.termSeg2.ctlPtAdj, &shape.ctlPtAdj})
        *c = SSCTLPTADJ{ETOFFSET(30, 40), ETOFFSET(-30, 40), 0x4200};
    MakeEngraverSlur(shape);
    EXPECT_EQ(+shape.flags, 0x00200001u | SSF_ENTRYBASED);
    for (const SSCTLPTADJ& c : {shape.termSeg1.ctlPtAdj, shape.termSeg2.ctlPtAdj, shape.ctlPtAdj}) {
        EXPECT_EQ(c.cp1.x | c.cp1.y | c.cp2.x | c.cp2.y, 0);
        EXPECT_EQ(c.context, 0x4200);
    }
    EXPECT_EQ(shape.termSeg1.endPtAdj.offset.x, -5);
    EXPECT_EQ(shape.termSeg2.endPtAdj.offset.y, 12);
}

TEST_F(SlurGeometryTest, EngraverSlursOfTheDocument) {
    Build("staff 1\nmeasure 1\n");
    const int year = HostYear;
    HostYear = 2014;
    EXPECT_FALSE(GetGlobalEngraverSlurs());
    uint16_t prefs[6] = {0, 0, 0, 0, 0, 1};
    ASSERT_TRUE(fx_saveother(MAKETAG('o', 't', '5', '1'), -2, 0, prefs, sizeof prefs));
    EXPECT_TRUE(GetGlobalEngraverSlurs());
    HostYear = 2001;
    EXPECT_FALSE(GetGlobalEngraverSlurs());
    HostYear = year;
}

struct ResetContourTest : SlurGeometryTest {
    uint32_t first = 0, last = 0;
    void Document() {
        Build("staff 1\nmeasure 1 width 400\nmusic 1 1\nC5:4 D5:4 E5:4 F5:4\n");
        EXTGF2005a* f = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION);
        ASSERT_TRUE(f);
        first = f->entries[0].entryNumber;
        last = f->entries[3].entryNumber;
        FX_FreeTGF(f, FX_VERSION);
        const int16_t table[12] = {100, 10, 20, 200, 30, 40, 400, 50, 60, 0, 0, 0};
        std::copy(table, table + 12, kernel.slurContour.words);
    }
    EDTOldSmartShape Slur() const {
        EDTOldSmartShape s;
        s.shapeType = 15;
        s.flags = SSF_ENTRYBASED;
        s.termSeg1.endPt = SSENDPT{1, 1, first};
        s.termSeg2.endPt = SSENDPT{1, 1, last};
        return s;
    }
};

TEST_F(ResetContourTest, WritesTheContourUnlessKeptByHand) {
    Document();
    EDTOldSmartShape shape = Slur();
    ASSERT_TRUE(kernel.ResetSlurContour(shape, 1, 1, 0, true, 100, 100));
    for (const SSCTLPTADJ& c : {shape.termSeg1.ctlPtAdj, shape.termSeg2.ctlPtAdj, shape.ctlPtAdj}) {
        EXPECT_GT(c.cp1.x, 0);
        EXPECT_EQ(c.cp2.x, -c.cp1.x);
        EXPECT_EQ(c.cp2.y, c.cp1.y);
        EXPECT_EQ(c.context, 0x4200);
    }
    // Half the height asked for.
    EDTOldSmartShape half = Slur();
    ASSERT_TRUE(kernel.ResetSlurContour(half, 1, 1, 0, false, 100, 50));
    EXPECT_EQ(half.ctlPtAdj.cp1.y, shape.ctlPtAdj.cp1.y / 2);

    EDTOldSmartShape manual = Slur();
    manual.ctlPtAdj.cp2 = ETOFFSET(-12, 9); // the right point no mirror of the left
    const EDTOldSmartShape keep = manual;
    EXPECT_FALSE(kernel.ResetSlurContour(manual, 1, 1, 0, true, 100, 100));
    EXPECT_EQ(std::memcmp(&manual, &keep, sizeof keep), 0);
    manual = Slur();
    manual.termSeg2.endPtAdj.context = 0x4201;
    EXPECT_FALSE(kernel.ResetSlurContour(manual, 1, 1, 0, true, 100, 100));
    EXPECT_TRUE(kernel.ResetSlurContour(manual, 1, 1, 0, false, 100, 100));
}

TEST_F(ResetContourTest, MeasureAttachedOrMissingEntriesAreLeftAlone) {
    Document();
    EDTOldSmartShape shape = Slur();
    shape.flags = 0;
    EXPECT_FALSE(kernel.ResetSlurContour(shape, 1, 1, 0, false, 100, 100));
    shape = Slur();
    shape.termSeg2.endPt.position = 999;
    EXPECT_FALSE(kernel.ResetSlurContour(shape, 1, 1, 0, false, 100, 100));
}

} // namespace
