// Smart shapes as positioned items, the owning item list and the alignment statistics.
#include "smartshape.h"

#include <climits>

#include "alignstats.h"
#include "expressions.h"
#include "scorefixture.h"
#include "shapestore.h"

namespace {

using shapes::Shape;

// Works on its own copy of the record, so the caller's stays as it was. The heights are stored in
// 16 bits.
EDTOldSmartShape WithYs(EDTOldSmartShape rec, int startY, int endY) {
    rec.termSeg1.endPtAdj.offset.y = int16_t(startY);
    rec.termSeg2.endPtAdj.offset.y = int16_t(endY);
    return rec;
}

using SmartShapeItemTest = ScoreTest;

// The end is given another staff, measure and height than the start, so a value taken from the
// wrong end shows up.
TEST_F(SmartShapeItemTest, ConstructionTakesThePlaceOfTheStart) {
    fixture::PutMeasures(4); // 4/4: 4096 EDU
    struct Case {
        const char* name;
        int measure, edu, startY;
        // The key is measure x 1000 plus the position in thousandths of the measure: 3000 + 1024 x
        // 1000 / 4096 = 3250. A measure without a duration adds nothing. With 5000000 as the
        // position the product is 5000000000, which needs more than 32 bits, and the key becomes
        // 1000 + 1220703.
        int sortKey;
        // Decided by the start's height alone: 0 still counts as above, -1 does not.
        bool above;
    };
    const Case cases[] = {
        {"a quarter into measure 3", 3, 1024, 0, 3250, true},
        {"just below the staff", 2, 0, -1, 2000, false},
        {"a measure without a duration", 9, 2048, 5, 9000, true},
        {"an entry number as the position", 1, 5000000, 0, 1221703, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSmartShape s(7, WithYs(Shape(2, {3, c.measure, uint32_t(c.edu)}, {4, 9, 0}), c.startY, 40));
        EXPECT_EQ(s.number, 7);
        EXPECT_EQ(s.staff, 3);
        EXPECT_EQ(s.measure, c.measure);
        EXPECT_EQ(s.eduPos, c.edu);
        EXPECT_EQ(s.sortKey, c.sortKey);
        EXPECT_EQ(s.above, c.above);
        EXPECT_EQ(s.refY, 0);
        EXPECT_EQ(s.shiftY, 0);
        EXPECT_FALSE(s.marked);
    }
}

TEST_F(SmartShapeItemTest, GetYReadsTheEndsInsideTheMeasures) {
    TSmartShape s(1, WithYs(Shape(2, {1, 4, 0}, {1, 6, 0}), 10, 21));
    struct Case {
        int from, to, y;
    };
    // The start is in measure 4 at 10, the end in measure 6 at 21. With both inside, the result is
    // the mean, 31 / 2 cut to 15; with one inside, that end's height; with neither, the height of
    // the end.
    const Case cases[] = {{5, 9, 21}, {4, 9, 15}, {4, 5, 10}, {1, 3, 21}};
    for (const auto& c : cases)
        EXPECT_EQ(s.GetY(c.from, c.to), c.y) << c.from << ".." << c.to;
}

TEST_F(SmartShapeItemTest, SetYShowsTheShapeAndMovesTheEndsInside) {
    struct Case {
        const char* name;
        // An end that is moved on an entry-attached shape also gets a new context, 0x400D at the
        // start and 0x400C at the end. Ends left in place, and shapes not attached to entries,
        // keep 0.
        bool entryBased;
        int from, to;
        int startY, endY, startContext, endContext;
    };
    const Case cases[] = {
        {"neither end inside", false, 8, 9, 10, 20, 0, 0},
        {"start inside", false, 4, 5, 30, 20, 0, 0},
        {"both ends of an entry-attached shape", true, 4, 6, 30, 30, 0x400D, 0x400C},
        {"end of an entry-attached shape", true, 6, 6, 10, 30, 0, 0x400C},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EDTOldSmartShape rec = WithYs(Shape(3, {1, 4, 0}, {1, 6, 0}, c.entryBased), 10, 20);
        // Hidden beforehand, since SetY has to show the shape even when neither end lies in the
        // measures given.
        rec.flags |= SSF_HIDDEN;
        TSmartShape s(1, rec);
        s.SetY(30, c.from, c.to);
        uint32_t flags = s.rec.flags;
        EXPECT_EQ(flags & SSF_HIDDEN, 0u);
        EXPECT_EQ(s.EntryBased(), c.entryBased);
        EXPECT_EQ(s.StartY(), c.startY);
        EXPECT_EQ(s.EndY(), c.endY);
        int startContext = s.rec.termSeg1.endPtAdj.context, endContext = s.rec.termSeg2.endPtAdj.context;
        EXPECT_EQ(startContext, c.startContext);
        EXPECT_EQ(endContext, c.endContext);
    }
}

TEST_F(SmartShapeItemTest, StraightenBringsBothEndsToOneHeight) {
    struct Case {
        int mode, start, end, y;
    };
    // Mode 2 takes the mean cut toward zero, so 25 / 2 gives 12 and -25 / 2 gives -12. Two ends at
    // 20000 add up to 40000, which is beyond 16 bits, so the sum has to be formed in a wider type.
    const Case cases[] = {
        {0, 10, 15, 15},    {1, 10, 15, 10}, {2, 10, 15, 12},
        {2, -10, -15, -12}, {5, 10, 15, 10}, {2, 20000, 20000, 20000}, // the mean of two high ends stays high
    };
    for (const auto& c : cases) {
        TSmartShape s(1, WithYs(Shape(2, {1, 1, 0}, {1, 2, 0}), c.start, c.end));
        s.Straighten(c.mode);
        EXPECT_EQ(s.StartY(), c.y) << "mode " << c.mode << " " << c.start << "/" << c.end;
        EXPECT_EQ(s.EndY(), c.y) << "mode " << c.mode << " " << c.start << "/" << c.end;
    }
}

TEST_F(SmartShapeItemTest, SaveWritesTheRecordUnderItsNumber) {
    TSmartShape s(12, Shape(2, {1, 1, 0}, {1, 2, 0}));
    // Changes the record before saving, so the comparison below also proves that the new heights
    // reach the store.
    s.SetY(-40, 1, 2);
    EXPECT_FALSE(s.IsText());
    EXPECT_FALSE(s.IsShape());
    EXPECT_EQ(s.DyNumber(), 0);
    EXPECT_EQ(s.pdata(), nullptr);
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(shapes::Image(shapes::StoredShape(12)), shapes::Image(s.rec));
}

// An item that reports its destruction.
struct Probe : TExpression {
    // The flag belongs to the caller and must outlive the probe, whose destructor writes to it.
    explicit Probe(bool* gone) : gone(gone) {}
    ~Probe() override { *gone = true; }
    bool IsText() override { return true; }
    bool IsShape() override { return true; }
    int DyNumber() override { return 1; }
    int GetY(int, int) override { return 0; }
    void SetY(int, int, int) override {}
    void* pdata() override { return nullptr; }
    bool Save() override { return true; }
    bool* gone;
};

TEST(TExpressions, TheListDeletesItsItems) {
    bool first = false, second = false;
    {
        TExpressions list;
        // The list takes ownership, so its items must come from new. The null between the probes
        // checks that an empty place does not keep the later item from being deleted.
        list.items = {new Probe(&first), nullptr, new Probe(&second)};
        EXPECT_EQ(list.stats.aboveCount, 0);
    }
    // The inner block has ended by now, and the list's destructor has run.
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
}

TEST(TExpression, BaseBehaviourAndCopy) {
    bool gone = false;
    Probe p(&gone);
    p.staff = 2;
    p.sortKey = 3500;
    p.skip = true;
    // The copy shares the pointer to gone, and both destructors set it; gone is declared first and
    // so is destroyed last.
    Probe copy(p);
    EXPECT_EQ(copy.staff, 2);
    EXPECT_EQ(copy.sortKey, 3500);
    EXPECT_TRUE(copy.skip);
    EXPECT_EQ(p.GetX(1, 2, 3, 1.0), 0);
    int h = 7, w = 8, x = 9, y = 10;
    // Zeroed and aligned storage is enough here, as the base GetTextExtent is expected to return 0
    // and leave its outputs alone: 7 + 8 + 9 + 10 is still 34.
    alignas(8) unsigned char metrics[64] = {};
    EXPECT_EQ(p.GetTextExtent(reinterpret_cast<const EMeasureMetrics&>(metrics), nullptr, h, w, x, y), 0);
    EXPECT_EQ(h + w + x + y, 34) << "outputs untouched";
}

TEST(TAlignStats, ClearedAndAdded) {
    TAlignStats s;
    // An empty minimum starts at INT_MAX and an empty maximum at INT_MIN, so the first value added
    // replaces either.
    EXPECT_EQ(s.belowMin, INT_MAX);
    EXPECT_EQ(s.aboveMaxRef, INT_MIN);
    s.Add(true, 10, 5);
    s.Add(true, -2, 30);
    s.Add(false, -60, -20);
    EXPECT_EQ(s.aboveCount, 2);
    // The statistics run over the sum of the two numbers passed: 10 + 5 = 15 and -2 + 30 = 28 make
    // 43. The Ref fields follow the second number alone.
    EXPECT_EQ(s.aboveSum, 43);
    EXPECT_EQ(s.aboveMin, 15);
    EXPECT_EQ(s.aboveMax, 28);
    EXPECT_EQ(s.aboveMaxRef, 30);
    EXPECT_EQ(s.belowCount, 1);
    EXPECT_EQ(s.belowSum, -80);
    EXPECT_EQ(s.belowMin, -80);
    EXPECT_EQ(s.belowMax, -80);
    EXPECT_EQ(s.belowMinRef, -20);
    s.Clear();
    EXPECT_EQ(s.aboveCount, 0);
    EXPECT_EQ(s.aboveMin, INT_MAX);
}

TEST(TAlignStats, SelectNewY) {
    TAlignStats s;
    for (int y : {3, 5, 10, 12})
        s.Add(true, y, 0); // sum 30 over 4
    s.Add(false, -30, 0);
    s.Add(false, -45, 0);
    // Above the staff, mode 0 picks the smallest value, mode 1 the largest, and base is added: 3 +
    // 100 = 103. Below the staff the two are mirrored, so mode 0 gives -30 and mode 1 gives -45.
    // Mode 3 adds base to the last argument, 1 + 1000.
    struct Case {
        bool above;
        int mode, base, y;
    };
    const Case cases[] = {
        {true, 2, 0, 7},     {true, 0, 100, 103}, {true, 1, 0, 12},   {true, 3, 1, 1001},
        {false, 0, 0, -30},  {false, 1, 0, -45},  {false, 2, 0, -37}, // truncation toward zero
        {false, 9, 10, -27},                                          // any other mode averages
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.SelectNewY(c.above, c.mode, c.base, -5, 1000), c.y) << c.above << " mode " << c.mode;

    TAlignStats empty;
    // With nothing collected there is no value to pick, and the fourth argument is the result.
    // Mode 3 does not depend on the collected values and works as before.
    EXPECT_EQ(empty.SelectNewY(true, 2, 0, -5, 1000), -5);
    EXPECT_EQ(empty.SelectNewY(false, 0, 0, -5, 1000), -5);
    EXPECT_EQ(empty.SelectNewY(true, 3, 4, -5, 1000), 1004);
}

// The merge flags add a side of the other statistics whatever this one holds; whenEmpty adds a
// side only where this one has no items yet. The other object holds 90 above and -80 below.
TEST(TAlignStats, ConditionalAdd) {
    TAlignStats other;
    other.Add(true, 50, 40);
    other.Add(false, -70, -10);
    struct Case {
        const char* name;
        bool mergeAbove, mergeBelow, whenEmpty, thisHasAbove;
        int aboveCount, belowCount, aboveMax, belowMin;
    };
    const Case cases[] = {
        {"both flags", true, true, false, true, 2, 1, 90, -80},
        {"above only", true, false, false, true, 2, 0, 90, INT_MAX},
        {"when empty: only the empty below side", false, false, true, true, 1, 1, 20, -80},
        {"when empty: both sides empty", false, false, true, false, 1, 1, 90, -80},
        {"nothing", false, false, false, true, 1, 0, 20, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TAlignStats s;
        // Gives this side a value of 20, so a merged maximum of 90 can be told from an untouched
        // one.
        if (c.thisHasAbove) s.Add(true, 20, 0);
        s.ConditionalAdd(other, c.mergeAbove, c.mergeBelow, c.whenEmpty);
        EXPECT_EQ(s.aboveCount, c.aboveCount);
        EXPECT_EQ(s.belowCount, c.belowCount);
        EXPECT_EQ(s.aboveMax, c.aboveMax);
        EXPECT_EQ(s.belowMin, c.belowMin);
    }
}

} // namespace
