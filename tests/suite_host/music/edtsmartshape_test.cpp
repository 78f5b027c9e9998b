// Smart-shape records with their measure marks, center shapes and entry marks.
#include "edtsmartshape.h"

#include "fakekit.h"
#include "hostyear.h"
#include "freshstore.h"
#include "shapestore.h"

namespace {

using shapes::Mark;

// The host version is a global that decides how shape words are stored. It is saved when the
// fixture is constructed, before SetUp replaces it, and restored even if a test has switched to an
// old host.
struct SmartShapeTest : FreshStore {
    uint32_t savedVersion = HostVersionWord;
    void SetUp() override {
        FreshStore::SetUp();
        HostVersionWord = FX_VERSION;
    }
    void TearDown() override {
        HostVersionWord = savedVersion;
        FreshStore::TearDown();
    }
};

// Assigns just the stored part of the shape; the cast picks the base class so that a bare record
// can be given to the full type.
EDTSmartShape AsShape(const EDTSmartShapeNative& rec) {
    EDTSmartShape s;
    static_cast<EDTSmartShapeNative&>(s) = rec;
    return s;
}

TEST_F(SmartShapeTest, FullCreateAndEraseKeepTheBookkeepingInStep) {
    struct Case {
        const char* name;
        EDTSmartShapeNative rec;
        std::vector<Mark> marks; // shape and center numbers as the empty store hands them out
        std::vector<std::pair<int, int>> centers;
        std::vector<std::pair<int, int>> entryMarks;
    };
    // The hairpin spans four measures. Its end measures 3 and 6 get marks with center number 0,
    // while 4 and 5 each get a center shape, numbered 1 and 2. The slur stays in one measure, so
    // it needs one mark and no center, but marks both of its entries, 40 and 41.
    const Case cases[] = {
        {"hairpin over measures 3 to 6",
         shapes::Shape(2, {1, 3, 0}, {1, 6, 512}),
         {{3, 0, 1, 0}, {4, 0, 1, 1}, {5, 0, 1, 2}, {6, 0, 1, 0}},
         {{1, 1}, {1, 2}},
         {}},
        {"entry-attached slur in one measure",
         shapes::Shape(0, {1, 2, 40}, {1, 2, 41}, true),
         {{2, 0, 1, 0}},
         {},
         {{40, 1}, {41, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the store so that each case gets shape number 1 again, which the expected marks
        // rely on.
        Reset();
        EDTSmartShape shape = AsShape(c.rec);
        unsigned short number = 0;
        ASSERT_TRUE(shape.FullCreate(number));
        EXPECT_EQ(number, 1);
        EXPECT_EQ(shapes::Marks(), c.marks);
        EXPECT_EQ(shapes::CenterShapes(), c.centers);
        EXPECT_EQ(shapes::EntryMarks(), c.entryMarks);

        EXPECT_TRUE(shape.FullErase(number));
        EXPECT_FALSE(shapes::HasShape(number));
        EXPECT_TRUE(shapes::Marks().empty());
        EXPECT_TRUE(shapes::CenterShapes().empty());
        EXPECT_TRUE(shapes::EntryMarks().empty());
    }
}

TEST_F(SmartShapeTest, FullEraseLeavesOtherShapesMarks) {
    shapes::PutShape(1, shapes::Shape(2, {1, 1, 0}, {1, 2, 0}));
    // Shape 7 is marked in measure 1 before shape 1 and in measure 2 after it, so the erase has to
    // go by shape number and not by position in the measure.
    shapes::PutMark(1, 7);
    shapes::PutMarksOver(1, 1, 2);
    shapes::PutMark(2, 7);
    EXPECT_TRUE(EDTSmartShape(1).FullErase(1));
    EXPECT_EQ(shapes::Marks(), (std::vector<Mark>{{1, 0, 7, 0}, {2, 0, 7, 0}}));
}

TEST_F(SmartShapeTest, FullSaveReportsTheSaveButStillMakesTheMarks) {
    FakeKit kit;
    // The plus turns the lambda into a plain function pointer, from which Replace can deduce the
    // signature. Only the shape record is refused; other tags are passed on.
    kit.Replace(
        "FX_SaveEData", +[](EXTAG tag, const EDataID* key, const void* buf, int32_t size, uint32_t v) {
            if (tag == ot_smartshape) return fxresult(0);
            return FX_SaveEData(tag, key, buf, size, v);
        });
    EDTSmartShape shape = AsShape(shapes::Shape(2, {1, 5, 0}, {1, 5, 0}));
    // The failed record save decides the result but does not stop the work: measure 5 still gets
    // its mark for shape 3.
    EXPECT_FALSE(shape.FullSave(3));
    EXPECT_EQ(shapes::Marks(), (std::vector<Mark>{{5, 0, 3, 0}}));
}

// The shape covers measures 1 to 3, so measure 2 is the one that needs a center. Its mark is left
// out when that center can't be made, while both end marks stay and the create still reports
// success.
TEST_F(SmartShapeTest, AMeasureWhoseCenterShapeIsRefusedGetsNoMark) {
    FakeKit kit;
    kit.Replace(
        "FX_CreateEData", +[](EXTAG tag, EDataID* key, const void* buf, int32_t size, uint32_t v) {
            if (tag == dt_centershape) return fxresult(0);
            return FX_CreateEData(tag, key, buf, size, v);
        });
    EDTSmartShape shape = AsShape(shapes::Shape(2, {1, 1, 0}, {1, 3, 0}));
    unsigned short number = 0;
    EXPECT_TRUE(shape.FullCreate(number));
    EXPECT_EQ(shapes::Marks(), (std::vector<Mark>{{1, 0, 1, 0}, {3, 0, 1, 0}}));
}

TEST_F(SmartShapeTest, OldHostsKeepTheWordsWithTheirHalvesSwapped) {
    HostVersionWord = 0x0A000000;
    EDTSmartShapeNative stored = shapes::Shape(0, {1, 2, 0x00010002}, {1, 3, 0x00030004});
    // Swapping the 16-bit halves of 0x00014000 gives 0x40000001, the order used in memory. The
    // entry numbers follow the same rule: 0x00010002 is read as 0x00020001.
    stored.flags = 0x00014000; // attached to entries and hidden, in the old order
    shapes::PutShape(9, stored);

    EDTSmartShape shape(9);
    uint32_t flags = shape.flags;
    EXPECT_EQ(flags, 0x40000001u);
    EXPECT_TRUE(shape.IsEntryBasedSmartShape());
    EXPECT_EQ(shape.termSeg1.endPt.GetEntryNum(), 0x00020001u);
    EXPECT_EQ(shape.termSeg2.endPt.GetEntryNum(), 0x00040003u);

    ASSERT_TRUE(shape.SaveShapeOnly(9));
    // The save swaps back on the way out, so the stored bytes equal the original ones. It must do
    // so without leaving the shape in memory swapped, or a second save would write the wrong
    // order.
    EXPECT_EQ(shapes::Image(shapes::StoredShape(9)), shapes::Image(stored));
    flags = shape.flags;
    EXPECT_EQ(flags, 0x40000001u) << "a save leaves the record in memory as it was";

    // With a current version the same bytes are taken as they are, so the flags now read
    // unswapped. This shows that the host version decides, not the record.
    HostVersionWord = FX_VERSION;
    EXPECT_TRUE(shape.Load(9));
    flags = shape.flags;
    EXPECT_EQ(flags, 0x00014000u);
}

TEST_F(SmartShapeTest, CreateShapeOnlyLetsTheHostChoose) {
    shapes::PutShape(1, shapes::Shape(0, {1, 1, 0}, {1, 1, 0}));
    EDTSmartShape shape = AsShape(shapes::Shape(25, {2, 4, 0}, {2, 4, 0}));
    // 1 is already taken, so the 2 that comes back shows that the incoming number is not used as a
    // request.
    unsigned short number = 1;
    ASSERT_TRUE(shape.CreateShapeOnly(number));
    EXPECT_EQ(number, 2);
    EXPECT_EQ(shapes::StoredShape(2).shapeType, 25);
    EXPECT_TRUE(shapes::Marks().empty());

    EDTSmartShape walker;
    // The walk starts after the number given and writes the one it finds back to it.
    unsigned short at = 1;
    ASSERT_TRUE(walker.Next(at));
    EXPECT_EQ(at, 2);
    EXPECT_FALSE(walker.Next(at));
}

TEST_F(SmartShapeTest, FindAndEraseRemovesEveryMarkOfTheShape) {
    struct Case {
        const char* name;
        bool withCenterShapes;
        std::vector<std::pair<int, int>> centersLeft;
    };
    const Case cases[] = {
        {"with center shapes", true, {{5, 2}}},
        {"marks only", false, {{4, 1}, {5, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        // The marks of shape 4 lie on both sides of shape 5's, with two in a row at the start.
        // Deleting during the walk must not skip the mark that moves into the freed place.
        shapes::PutMark(8, 4, 1);
        shapes::PutMark(8, 4, 0);
        shapes::PutMark(8, 5, 2);
        shapes::PutMark(8, 4, 0);
        // Shape 4 has a center shape for just one of its three marks; the others carry 0. The
        // center of shape 5 must survive in both cases.
        for (auto [shape, center] : {std::pair{4, 1}, std::pair{5, 2}})
            host::TheStore().Put(dt_centershape, {uint32_t(shape), uint32_t(center), 0}, host::Bytes(22, 0));
        if (c.withCenterShapes)
            EXPECT_TRUE(EDTSmartShapeMeasMark::FindAndEraseWithCenterShapes(8, 4));
        else
            EXPECT_TRUE(EDTSmartShapeMeasMark::FindAndEraseMarkOnly(8, 4));
        EXPECT_EQ(shapes::Marks(), (std::vector<Mark>{{8, 0, 5, 2}}));
        EXPECT_EQ(shapes::CenterShapes(), c.centersLeft);
    }
}

// A refused delete leaves the same mark to be found again, so the loop has to stop on the failure
// instead of searching once more. The result is still true, although both measure marks remain.
TEST_F(SmartShapeTest, FindAndEraseEndsWhenTheHostRefusesTheDelete) {
    FakeKit kit;
    kit.Replace(
        "FX_DeleteEData", +[](EXTAG, const EDataID*, uint32_t) { return fxresult(0); });
    shapes::PutMark(3, 4);
    shapes::PutMark(3, 4);
    shapes::PutEntryMark(70, 4);
    EXPECT_TRUE(EDTSmartShapeMeasMark::FindAndEraseWithCenterShapes(3, 4));
    EXPECT_TRUE(EDTSmartShapeEntMark::FindAndErase(70, 4));
    EXPECT_EQ(shapes::Marks().size(), 2u);
}

TEST_F(SmartShapeTest, EntryMarksErasedPerEntryAndWalkedInKeyOrder) {
    shapes::PutEntryMark(70, 4);
    shapes::PutEntryMark(70, 6);
    shapes::PutEntryMark(70, 4);
    shapes::PutEntryMark(71, 4);
    EXPECT_TRUE(EDTSmartShapeEntMark::FindAndErase(70, 4));
    EXPECT_EQ(shapes::EntryMarks(), (std::vector<std::pair<int, int>>{{70, 6}, {71, 4}}));

    EDTSmartShapeEntMark mark;
    // Starting from the mark left on entry 70, the walk crosses to entry 71 and restarts the index
    // at 0; both variables are updated.
    int entry = 70;
    short index = 0;
    ASSERT_TRUE(mark.Next(entry, index));
    EXPECT_EQ(entry, 71);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(mark.shapeNum, 4);
    EXPECT_FALSE(mark.Next(entry, index));
}

TEST_F(SmartShapeTest, MeasureMarkNextStaysInItsMeasure) {
    shapes::PutMark(2, 10);
    shapes::PutMark(2, 11);
    shapes::PutMark(3, 12);
    EDTSmartShapeMeasMark mark;
    short index = 0;
    ASSERT_TRUE(mark.Next(2, index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(mark.shapeNum, 11);
    // The measure is passed by value, so the walk ends with measure 2 instead of going on to the
    // mark in measure 3. The index keeps its last good value when nothing follows.
    EXPECT_FALSE(mark.Next(2, index));
    EXPECT_EQ(index, 1);
}

TEST_F(SmartShapeTest, CenterShapeFullCreateNeedsTheCenterShape) {
    // 0xFFFF lets the host pick the center number, which then goes into the measure mark as well.
    unsigned short center = 0xFFFF;
    ASSERT_TRUE(EDTCenterShape().FullCreate(6, 3, center));
    EXPECT_EQ(center, 1);
    EXPECT_EQ(shapes::Marks(), (std::vector<Mark>{{6, 0, 3, 1}}));
    EDTCenterShape loaded;
    EXPECT_TRUE(loaded.Load(3, 1));

    center = 1; // taken
    // The number 1 is in use for shape 3, so the create fails, and no mark may be left in measure
    // 7 pointing to a center that was not made for it.
    EXPECT_FALSE(EDTCenterShape().FullCreate(7, 3, center));
    EXPECT_EQ(shapes::Marks().size(), 1u);
}

TEST_F(SmartShapeTest, CopyMeasureShapesMovesMeasureShapesToTheDestination) {
    shapes::PutStaffList(0, {1, 2, 3, 4});
    shapes::PutShape(1, shapes::Shape(2, {1, 1, 256}, {1, 2, 0}));       // staff 1: copied
    shapes::PutShape(2, shapes::Shape(0, {1, 1, 30}, {1, 1, 31}, true)); // entry-attached: skipped
    shapes::PutShape(3, shapes::Shape(3, {3, 2, 0}, {3, 2, 0}));         // staff 3: outside the source
    shapes::PutMarksOver(1, 1, 2);
    shapes::PutMark(1, 2);
    shapes::PutMark(2, 3);

    EREGION src{{0, 1, 1, 0}, {0, 2, 2, 0}}; // staves 1-2, measures 1-2
    // Source and destination overlap in measures 1 and 2, so the copy adds marks where the walk is
    // still looking. It must not be picked up as a further source.
    EREGION dst{{0, 2, 1, 0}, {0, 4, 3, 0}}; // slots 2-4, measures 1-3: the copies land in walked measures
    EDTSmartShape::CopyMeasureShapes(src, dst, 0, 0);

    ASSERT_TRUE(shapes::HasShape(4));
    EXPECT_FALSE(shapes::HasShape(5)) << "one copy, and no copy of the copy";
    // Shapes 1 to 3 are taken, so the copy is number 4. Slot 1 of the source maps to slot 2 of the
    // destination, which moves both ends from staff 1 to staff 2; the measures and the position
    // 256 stay.
    EDTSmartShapeNative copy = shapes::StoredShape(4);
    int startStaff = copy.termSeg1.endPt.inst, endStaff = copy.termSeg2.endPt.inst;
    int startMeasure = copy.termSeg1.endPt.meas, endMeasure = copy.termSeg2.endPt.meas;
    uint32_t startPos = copy.termSeg1.endPt.position;
    EXPECT_EQ(startStaff, 2);
    EXPECT_EQ(endStaff, 2);
    EXPECT_EQ(startMeasure, 1);
    EXPECT_EQ(endMeasure, 2);
    EXPECT_EQ(startPos, 256u);
}

TEST_F(SmartShapeTest, CopyMeasureShapesShiftsMeasures) {
    shapes::PutStaffList(0, {1, 2});
    shapes::PutShape(1, shapes::Shape(2, {1, 1, 0}, {1, 3, 0}));
    shapes::PutMarksOver(1, 1, 3);
    // The shape starts inside the source but ends in measure 3, one past it, and is still copied
    // at full length. Measure 1 goes to 10, a shift of 9, so the end goes from 3 to 12.
    EREGION src{{0, 1, 1, 0}, {0, 1, 2, 0}};
    EREGION dst{{0, 2, 10, 0}, {0, 2, 20, 0}};
    EDTSmartShape::CopyMeasureShapes(src, dst, 0, 0);
    EDTSmartShapeNative copy = shapes::StoredShape(2);
    int startMeasure = copy.termSeg1.endPt.meas, endMeasure = copy.termSeg2.endPt.meas,
        staff = copy.termSeg1.endPt.inst;
    EXPECT_EQ(startMeasure, 10);
    EXPECT_EQ(endMeasure, 12);
    EXPECT_EQ(staff, 2);
    // The copy gets a bookkeeping of its own: it covers 10 to 12, so the one inner measure, 11,
    // brings one center shape, number 1 of shape 2.
    EXPECT_EQ(shapes::CenterShapes(), (std::vector<std::pair<int, int>>{{2, 1}}));
}

} // namespace
