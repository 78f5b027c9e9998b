// The smart-shape list, its lookups and edits, and the free functions on shape records and marks.
#include "smartshapes.h"

#include "edtsmartshape.h"
#include "scorefixture.h"
#include "scoretext/scoretext.h"
#include "shapestore.h"
#include "staffpositions.h"

namespace {

using shapes::Mark;
using shapes::Shape;

// The record comes in by value, so the caller's Shape(...) stays as it was and just the two
// vertical end offsets of the copy change. Both values are narrowed to 16 bits.
EDTOldSmartShape WithYs(EDTOldSmartShape rec, int startY, int endY) {
    rec.termSeg1.endPtAdj.offset.y = int16_t(startY);
    rec.termSeg2.endPtAdj.offset.y = int16_t(endY);
    return rec;
}

// Keeps list order, so comparing with a literal vector checks the order of the items as well as
// which ones are there. Get is dereferenced unchecked because i stays below Count; past the end it
// returns null.
std::vector<int> Numbers(TSmartShapes& list) {
    std::vector<int> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list.Get(i)->number);
    return out;
}

// googletest builds a new fixture object for each test, so list starts out unloaded. A test writes
// its shapes to the store first and then calls LoadAll; what it stores later stays out of the list
// until another load.
struct SmartShapesTest : ScoreTest {
    TSmartShapes list;
    // A shape with its marks in every measure it covers.
    void Put(int number, const EDTOldSmartShape& rec) {
        shapes::PutShape(number, rec);
        // LoadAll finds shapes through these marks, so a test that wants an unmarked shape calls
        // PutShape directly instead of Put.
        shapes::PutMarksOver(number, rec.termSeg1.endPt.meas, rec.termSeg2.endPt.meas);
    }
};

// The expected order follows the measures searched, not the shape numbers: over measures 1 to 4
// shape 4 (measure 2) comes before shape 1 (measure 3). Shape 2 has marks in measures 5, 6 and 7
// and is still listed once.
TEST_F(SmartShapesTest, LoadAllTakesEveryMarkedShapeOnce) {
    Put(1, Shape(2, {1, 3, 0}, {1, 4, 0}));
    Put(2, Shape(2, {1, 5, 0}, {1, 7, 0}));
    Put(3, Shape(0, {1, 8, 0}, {1, 8, 0}));
    // Measure 9 falls inside the open range that starts at 5, so that case shows that a mark
    // without a record adds no item.
    shapes::PutMark(9, 40); // the shape is gone
    Put(4, Shape(3, {2, 2, 0}, {2, 2, 0}));
    struct Case {
        int from, to;
        std::vector<int> numbers;
    };
    // An upper measure of 0 means no upper limit. In 4..5 shape 1 is found by its mark in measure
    // 4 although it starts in measure 3, so a shape need not begin inside the range.
    const Case cases[] = {
        {5, 0, {2, 3}}, {1, 4, {4, 1}}, {4, 5, {1, 2}}, {10, 0, {}}, {3, 3, {1}},
    };
    for (const auto& c : cases) {
        // The same list object is loaded again for each case, so the exact comparison below also
        // proves that a load drops the items of the one before.
        list.LoadAll(c.from, c.to);
        EXPECT_EQ(Numbers(list), c.numbers) << c.from << ".." << c.to;
        // The open range is stored as the largest 32-bit signed value, which lets later code
        // compare measures with toMeasure without a special case for 0.
        EXPECT_EQ(list.toMeasure, c.to ? c.to : 0x7FFFFFFF);
    }
}

// LoadAll leaves a cursor on a shape number, and LoadRest picks up shapes numbered above it. Marks
// play no part in that second step: shape 12 is stored without any and is still added.
TEST_F(SmartShapesTest, CursorAndLoadRest) {
    Put(1, Shape(2, {1, 1, 0}, {1, 1, 0}));
    Put(2, Shape(2, {1, 2, 0}, {1, 2, 0}));
    shapes::PutShape(3, Shape(0, {1, 5, 0}, {1, 5, 0})); // no marks
    shapes::PutShape(9, Shape(0, {1, 6, 0}, {1, 6, 0}));
    list.LoadAll(1, 2);
    EXPECT_EQ(Numbers(list), (std::vector<int>{1, 2}));
    // The largest number listed is 2, but the cursor runs on over the stored shapes 3 and 9. That
    // is why the next LoadRest returns 0 and why neither of them ever enters the list.
    EXPECT_EQ(list.cursorShape, 9) << "the last shape from the largest one listed";
    EXPECT_EQ(list.LoadRest(), 0);
    shapes::PutShape(12, Shape(0, {1, 7, 0}, {1, 7, 0}));
    EXPECT_EQ(list.LoadRest(), 1);
    EXPECT_EQ(Numbers(list), (std::vector<int>{1, 2, 12}));
    // The call before moved the cursor on to 12, so repeating it adds no duplicate.
    EXPECT_EQ(list.LoadRest(), 0);
    // The list holds three items, so index 3 is the first one past the end. Both bounds give null
    // rather than a failure.
    EXPECT_EQ(list.Get(3), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);
}

// VerifyOne reads the stored record again and compares its ends with the listed item. Equal ends
// let the item take over the stored data; otherwise it returns false and leaves the item alone.
TEST_F(SmartShapesTest, VerifyOneTakesTheRecordOnlyWithTheSameEnds) {
    Put(1, Shape(2, {1, 1, 0}, {1, 2, 0}));
    list.LoadAll(1, 0);
    TSmartShape& item = *list.Get(0);

    // Despite its name this record has the same ends as before; only the type goes from 2 to 3,
    // and the item must pick that up.
    EDTOldSmartShape moved = Shape(3, {1, 1, 0}, {1, 2, 0});
    shapes::PutShape(1, moved);
    EXPECT_TRUE(list.VerifyOne(0, item));
    EXPECT_EQ(item.Type(), 3);

    // Here the end moves from staff 1 to staff 2. The stored type is 2 again, so the item still
    // showing 3 proves that nothing was copied on the failed check.
    shapes::PutShape(1, Shape(2, {1, 1, 0}, {2, 2, 0}));
    EXPECT_FALSE(list.VerifyOne(0, item));
    EXPECT_EQ(item.Type(), 3);
    host::TheStore().Erase(ot_smartshape, {1, 0, 0});
    EXPECT_FALSE(list.VerifyOne(0, item));
}

// A shape counts as inside when one of its ends is, in both measure and staff slot. Staff list 0
// holds staves 1 to 3 in order, so here the slot numbers of the regions match the staff numbers.
TEST_F(SmartShapesTest, SmSInRegion) {
    shapes::PutStaffList(0, {1, 2, 3});
    struct Case {
        const char* name;
        EDTOldSmartShape rec;
        EREGION region;
        bool in;
    };
    // A shape over measures 3 to 7 is not in a region over 4 to 6, although it crosses all of it.
    // In the last case the start on staff 3 is outside slots 1 to 2, and the end on staff 1 is
    // enough.
    const Case cases[] = {
        {"end inside", Shape(2, {2, 3, 0}, {2, 7, 0}), Region(1, 6, 0, 2, 9, 0), true},
        {"neither end inside", Shape(2, {2, 3, 0}, {2, 7, 0}), Region(1, 4, 0, 2, 6, 0), false},
        {"start staff outside the slots", Shape(2, {3, 3, 0}, {3, 3, 0}), Region(1, 1, 0, 2, 9, 0), false},
        {"the end staff decides", Shape(2, {3, 3, 0}, {1, 3, 0}), Region(1, 1, 0, 2, 9, 0), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list.SmSInRegion(TSmartShape(1, c.rec), c.region, 0), c.in);
    }
}

// The position is compared with the shape's ends only in the start and end measures, and both
// limits are inclusive: 512 in measure 2 and 0 in measure 4 still hit, 256 and 1 miss. In measure
// 3 any position does, even 9999.
TEST_F(SmartShapesTest, HasMAShape) {
    Put(1, Shape(2, {1, 2, 512}, {1, 4, 0}));
    // This one matches staff 2, measure 3 and type 2, so the entry attachment alone makes the
    // lookup for staff 2 fail.
    Put(2, Shape(2, {2, 2, 0}, {2, 4, 0}, true));
    list.LoadAll(1, 0);
    struct Case {
        int measure, staff, edu, type;
        bool has;
    };
    const Case cases[] = {
        {2, 1, 256, 2, false}, {2, 1, 512, 2, true}, {3, 1, 9999, 2, true},
        {4, 1, 0, 2, true},    {4, 1, 1, 2, false},  {5, 1, 0, 2, false},
        {3, 1, 0, 3, false},   {3, 2, 0, 2, false}, // entry-attached
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.HasMAShape(c.measure, c.staff, c.edu, c.type), c.has)
            << "m" << c.measure << " staff " << c.staff << " at " << c.edu << " type " << c.type;
}

// For entry-attached shapes the position field of an end holds an entry number, and these lookups
// go by it. Shape 4 carries the same number 100 as a position in the measure and must not be
// counted.
TEST_F(SmartShapesTest, LookupsByEntry) {
    Put(1, Shape(0, {1, 1, 100}, {1, 1, 101}, true));  // starts at 100
    Put(2, Shape(15, {1, 1, 99}, {1, 1, 100}, true));  // ends at 100
    Put(3, Shape(1, {1, 1, 102}, {1, 1, 102}, true));  // starts and ends at 102
    Put(4, Shape(0, {1, 1, 100}, {1, 1, 104}));        // measure-attached: 100 is an EDU position
    Put(5, Shape(26, {1, 1, 101}, {1, 1, 103}, true)); // glissando 101 -> 103
    Put(6, Shape(25, {1, 1, 102}, {1, 1, 103}, true)); // glissando 102 -> 103, note 2
    {
        // Rewrites shape 6 under its own number with end note 2; its marks are already in place.
        // This has to happen before LoadAll, which fills the items that EndGliss searches.
        EDTOldSmartShape g = shapes::StoredShape(6);
        g.endNote = 2;
        shapes::PutShape(6, g);
    }
    list.LoadAll(1, 0);
    struct Case {
        int entry, net;
        bool startGliss;
    };
    // The net count is slurs starting minus slurs ending. Entry 100 has shape 1 starting and shape
    // 2 ending, which gives 0; entry 101 has just the end of shape 1, which gives -1. Shape 3 has
    // both ends on 102 and counts as a start, so the result is 1. Glissandos add nothing.
    const Case cases[] = {{100, 0, false}, {101, -1, true}, {102, 1, true}, {103, 0, false}, {99, 1, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(list.GetNetSlurs(c.entry), c.net) << c.entry;
        EXPECT_EQ(list.StartGliss(c.entry), c.startGliss) << c.entry;
    }
    // Shapes 5 and 6 both end on entry 103, so the end note picks between them. The result is the
    // shape number, with 0 for no match; entry 101 gives 0 because the glissando there starts and
    // does not end.
    EXPECT_EQ(list.EndGliss(103, 0), 5);
    EXPECT_EQ(list.EndGliss(103, 2), 6);
    EXPECT_EQ(list.EndGliss(103, 1), 0);
    EXPECT_EQ(list.EndGliss(101, 0), 0);
}

// The edits run one after another on the same store and list, so later expectations build on
// earlier steps. The list keeps its five items throughout, even when a record is erased.
TEST_F(SmartShapesTest, EditsOfListedShapes) {
    Put(1, Shape(2, {1, 3, 0}, {1, 4, 0}));          // hairpin on staff 1, measure 3
    Put(2, Shape(3, {1, 4, 0}, {1, 4, 0}));          // hairpin on staff 1, measure 4
    Put(3, Shape(0, {1, 3, 50}, {1, 3, 51}, true));  // slur from entry 50
    Put(4, Shape(1, {1, 3, 49}, {1, 3, 50}, true));  // slur to entry 50
    Put(5, Shape(16, {1, 3, 50}, {1, 3, 52}, true)); // automatic slur: not touched
    list.LoadAll(1, 0);
    const std::vector<Mark> marks = shapes::Marks();

    list.DeleteHairpins(1, 3);
    // Deleting a hairpin here does not erase the record: both ends are moved to staff 32000, while
    // the shape and its marks remain. Shape 2 lies in measure 4 and keeps staff 1.
    EXPECT_EQ(shapes::StoredShape(1).termSeg1.endPt.inst, 32000);
    EXPECT_EQ(shapes::StoredShape(1).termSeg2.endPt.inst, 32000);
    EXPECT_EQ(shapes::StoredShape(2).termSeg1.endPt.inst, 1);
    EXPECT_EQ(list.Count(), 5);

    // Type 0 becomes its automatic counterpart 15 for the slur that starts on entry 50. Shape 4
    // merely ends there and keeps type 1.
    list.UnfreezeNoteAttachedSlurs(1, 3, 50);
    EXPECT_EQ(shapes::StoredShape(3).shapeType, 15);
    EXPECT_EQ(shapes::StoredShape(4).shapeType, 1);

    // This step depends on the one before: shape 3 also touches entry 50 and survives because it
    // now has type 15. Shape 4 is still a fixed slur, and its record really is erased.
    list.DeleteNoteAttachedSlurs(50);
    EXPECT_TRUE(shapes::HasShape(3)) << "now automatic, no longer a fixed slur";
    EXPECT_FALSE(shapes::HasShape(4));
    EXPECT_TRUE(shapes::HasShape(5));
    EXPECT_EQ(list.Count(), 5);
    // The mark of the erased shape 4 stays in measure 3 without a record, a state that LoadAll has
    // to pass over.
    EXPECT_EQ(shapes::Marks(), marks) << "marks stay";
}

// The two queries differ in more than range. ExistInMeasures takes the staff first and wants a
// hairpin with an end in the range; ExistInMeasure takes the measure first and accepts any type
// that covers it.
TEST_F(SmartShapesTest, ExistInMeasures) {
    Put(1, Shape(2, {1, 3, 0}, {1, 7, 0}));
    Put(2, Shape(0, {2, 2, 0}, {2, 5, 0}));
    list.LoadAll(1, 0);
    EXPECT_TRUE(list.ExistInMeasures(1, 6, 9));
    // Shape 1 runs from measure 3 to 7, so neither end lies in 4 to 6. The single-measure query
    // below says yes for measure 5 of the same shape.
    EXPECT_FALSE(list.ExistInMeasures(1, 4, 6));
    EXPECT_FALSE(list.ExistInMeasures(2, 1, 9)) << "a slur is no hairpin";
    EXPECT_TRUE(list.ExistInMeasure(5, 1));
    EXPECT_TRUE(list.ExistInMeasure(5, 2));
    EXPECT_FALSE(list.ExistInMeasure(6, 2));
    EXPECT_FALSE(list.ExistInMeasure(2, 1));
}

// Three records set the limits of the edit: a hidden hairpin inside the region, a hairpin outside
// it and a slur inside it. Only the first may change.
TEST_F(SmartShapesTest, SetHairpinsShowsAndPlacesTheControlPoints) {
    shapes::PutStaffList(0, {1, 2});
    EDTOldSmartShape hidden = Shape(2, {1, 2, 0}, {1, 3, 0});
    hidden.flags = SSF_HIDDEN;
    Put(1, hidden);
    Put(2, Shape(3, {2, 8, 0}, {2, 8, 0})); // outside the region
    Put(3, Shape(0, {1, 2, 0}, {1, 2, 0})); // a slur
    list.LoadAll(1, 0);
    list.SetHairpins(Region(1, 1, 0, 1, 4, 0), true, -36);
    host::Bytes image = shapes::Image(shapes::StoredShape(1));
    // The values are checked in the raw record image, at byte offsets. Copying two bytes with
    // memcpy avoids a misaligned read through a cast pointer.
    for (size_t at : {22u, 52u, 68u}) {
        int16_t y;
        std::memcpy(&y, image.data() + at, 2);
        EXPECT_EQ(y, -36) << "+" << at;
    }
    EXPECT_EQ(image[2] & 1, 0);
    int16_t untouched;
    // The temporary image lives until the end of this full expression, so its data pointer is
    // valid for the copy but must not be kept.
    std::memcpy(&untouched, shapes::Image(shapes::StoredShape(3)).data() + 22, 2);
    EXPECT_EQ(untouched, 0);
    // Comparing whole images shows that no byte of the hairpin on staff 2 changed, not just its
    // offsets.
    EXPECT_EQ(shapes::Image(shapes::StoredShape(2)), shapes::Image(Shape(3, {2, 8, 0}, {2, 8, 0})));
}

// Copies the measure-attached hairpins of staff 1 to staff 3 as new records. The new numbers
// follow the largest one in the store, so each case must begin with the same shapes 1 to 3.
TEST_F(SmartShapesTest, CopyMA) {
    Put(1, Shape(2, {1, 2, 0}, {1, 4, 0}));
    Put(2, Shape(3, {1, 5, 256}, {1, 5, 512}));
    Put(3, Shape(0, {1, 2, 7}, {1, 2, 8}, true)); // entry-attached: not copied
    struct Case {
        const char* name;
        bool present, stop;
        std::vector<int> newShapes;
        int absent;
    };
    const Case cases[] = {
        {"both hairpins", false, true, {4, 5}, 6},
        {"a copy of the first already there", true, true, {}, 5},
        {"copies again without the stop", true, false, {5, 6}, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The store lasts through all the cases, so copies and marks from the case before are
        // removed here. A leftover record would shift the numbers of the next copies, and a
        // leftover mark would shift the indices checked at the end.
        for (int n = 4; n <= 6; ++n) {
            host::TheStore().Erase(ot_smartshape, {uint32_t(n), 0, 0});
            for (int m = 1; m <= 5; ++m)
                EDTSmartShapeMeasMark::FindAndEraseMarkOnly(short(m), uint16_t(n));
        }
        // Ends in measure 3 where shape 1 ends in 4, and still counts as its copy. With the stop
        // set, that match ends the whole run: shape 2 in measure 5 is not copied either.
        if (c.present) Put(4, Shape(2, {3, 2, 0}, {3, 3, 0}));
        // Must follow the clean-up and the Put above, so that the list knows shape 4 when CopyMA
        // looks for a copy on the target staff.
        list.LoadAll(1, 0);
        list.CopyMA(1, 3, 1, 9, c.stop);
        for (int n : c.newShapes) {
            ASSERT_TRUE(shapes::HasShape(n)) << n;
            EDTOldSmartShape copy = shapes::StoredShape(n);
            int startStaff = copy.termSeg1.endPt.inst, endStaff = copy.termSeg2.endPt.inst;
            EXPECT_EQ(startStaff, 3);
            EXPECT_EQ(endStaff, 3);
        }
        EXPECT_FALSE(shapes::HasShape(c.absent));
    }
    // The first copy's marks: every measure, no center shapes.
    std::vector<Mark> marks5;
    // The store still holds the result of the last case, in which shape 5 is the new copy of shape
    // 1.
    for (const Mark& m : shapes::Marks())
        if (m.shape == 5) marks5.push_back(m);
    // The second number is the place among the marks of the measure. Measure 2 already has shapes
    // 1, 3 and 4, so the copy comes at 3; measure 3 has 1 and 4, giving 2; measure 4 has just 1,
    // giving 1.
    EXPECT_EQ(marks5, (std::vector<Mark>{{2, 3, 5, 0}, {3, 2, 5, 0}, {4, 1, 5, 0}}));
    EXPECT_TRUE(shapes::CenterShapes().empty());
}

// Deletes from staff 1 the hairpins in measures 2 to 4. Shape 1 reaches on to measure 5 and goes
// as a whole, including its mark there.
TEST_F(SmartShapesTest, DeleteAllRemovesShapesMarksAndCenterShapes) {
    EDTSmartShape wide;
    // Assigning through the base reference fills the record part and leaves the rest of the
    // EDTSmartShape object as it was built.
    static_cast<EDTSmartShapeNative&>(wide) = Shape(2, {1, 2, 0}, {1, 5, 0});
    unsigned short first = 0;
    // Runs before the Puts, on an empty store, so the new shape gets number 1. Unlike Put it also
    // creates center shapes, which the last check needs.
    ASSERT_TRUE(wide.FullCreate(first));
    Put(2, Shape(2, {1, 7, 0}, {1, 7, 0})); // after the range
    Put(3, Shape(0, {2, 3, 0}, {2, 3, 0})); // another staff
    Put(4, Shape(3, {1, 3, 0}, {1, 3, 0})); // inside
    list.LoadAll(1, 0);
    list.DeleteAll(1, 2, 4);
    EXPECT_EQ(Numbers(list), (std::vector<int>{3, 2}));
    EXPECT_FALSE(shapes::HasShape(1));
    EXPECT_FALSE(shapes::HasShape(4));
    // The marks left in a measure close up: in measure 3 shape 3 stood second, after shape 1, and
    // now has index 0.
    EXPECT_EQ(shapes::Marks(), (std::vector<Mark>{{3, 0, 3, 0}, {7, 0, 2, 0}}));
    EXPECT_TRUE(shapes::CenterShapes().empty());
}

// CalcOther decides for every listed item whether to skip it, and gives the others a reference
// height and a side. The list order equals the shape numbers here, so item i is shape i + 1.
TEST_F(SmartShapesTest, CalcOtherGathersTheHairpinsOfTheStaff) {
    ASSERT_TRUE(host::scoretext::BuildFromText("staff 1\nstaff 2\nmeasure 1-4\n"
                                               "music 1 1\n  C4:1 | E5:2,id=77 G5:2 | C4:1 | C4:1\n",
                                               nullptr));
    Put(1, WithYs(Shape(2, {1, 2, 0}, {1, 3, 0}), 30, 30));        // above the limit
    Put(2, WithYs(Shape(3, {1, 2, 1024}, {1, 2, 3000}), -90, 0));  // below
    Put(3, WithYs(Shape(2, {2, 2, 0}, {2, 2, 0}), 0, 0));          // another staff
    Put(4, WithYs(Shape(0, {1, 2, 0}, {1, 2, 0}), 0, 0));          // a slur
    Put(5, WithYs(Shape(26, {1, 2, 77}, {1, 2, 78}, true), 0, 0)); // custom shape on entry 77
    Put(6, WithYs(Shape(2, {1, 4, 0}, {1, 4, 0}), 0, 0));          // outside the region
    list.LoadAll(1, 0);
    // Lines 5, offset 0: the limit is 108.
    list.CalcOther(1, 4, Region(1, 2, 0, 1, 3, 4096), 5, 1, true, true, true, false, 0);

    std::vector<bool> skips;
    for (int i = 0; i < list.Count(); ++i)
        skips.push_back(list.Get(i)->skip);
    EXPECT_EQ(skips, (std::vector<bool>{false, false, true, true, false, true}));
    TSmartShape& high = *list.Get(0);
    EXPECT_EQ(high.refY, 108);
    EXPECT_TRUE(high.above);
    EXPECT_FALSE(list.Get(1)->above);

    EXTGF2005a* frame = FX_LoadTGF(0, 1, 2, 0, 0, FX_VERSION);
    // Asserts rather than expects, because the next line reads the frame's first entry. The height
    // is copied out before the frame is freed.
    ASSERT_NE(frame, nullptr);
    int entryY = GetEntryY(1, 2, frame->entries[0], 0, false, nullptr, true, 0);
    FX_FreeTGF(frame, FX_VERSION);
    TSmartShape& custom = *list.Get(4);
    // An entry-attached custom shape is measured from its entry's height and not from the fixed
    // limit of 108 used for the hairpin.
    EXPECT_EQ(custom.refY, entryY);
    EXPECT_EQ(list.stats.aboveCount + list.stats.belowCount, 3);
    // The maximum is an absolute height: the shape's own offset of 30 added to its reference of
    // 108 gives 138.
    EXPECT_EQ(list.stats.aboveMax, 30 + 108);

    // The custom shape's entry lies outside a region of measure 2's second half.
    list.CalcOther(1, 4, Region(1, 2, 2048, 1, 3, 4096), 5, 1, true, true, true, false, 0);
    // The first call left this item unskipped, so the flag is worked out again on each call.
    EXPECT_TRUE(list.Get(4)->skip);
}

// An entry is matched by its position and by its rank among the entries at that position. Entry 3
// is the second one at 1024, so it maps to 13, the second at 1024 in the new frame.
TEST(TranslateEntry, FindsTheEntryAtTheSamePlace) {
    auto frame = [](std::vector<std::pair<uint32_t, int>> entries) {
        std::vector<EXENTRY> out;
        for (auto [number, edu] : entries) {
            EXENTRY e;
            e.entryNumber = number;
            e.elldur = edu;
            out.push_back(e);
        }
        return out;
    };
    // The frames keep raw pointers into these vectors, so the vectors need names and must live as
    // long as the frames.
    std::vector<EXENTRY> oldEntries = frame({{1, 0}, {2, 1024}, {3, 1024}, {4, 2048}});
    std::vector<EXENTRY> newEntries = frame({{11, 0}, {12, 1024}, {13, 1024}});
    EXTGF2005a oldFrame, newFrame;
    oldFrame.entries = oldEntries.data();
    oldFrame.count = int16_t(oldEntries.size());
    newFrame.entries = newEntries.data();
    newFrame.count = int16_t(newEntries.size());
    struct Case {
        unsigned int entry;
        bool found;
        unsigned int result;
    };
    const Case cases[] = {{3, true, 13}, {2, true, 12}, {1, true, 11}, {4, false, 4}, {9, false, 9}};
    for (const auto& c : cases) {
        // TranslateEntry writes its result into its argument, hence the copy. On failure the
        // argument keeps its value: entry 4 finds nothing at 2048 in the new frame and stays 4.
        unsigned int e = c.entry;
        EXPECT_EQ(TranslateEntry(e, &oldFrame, &newFrame), c.found) << c.entry;
        EXPECT_EQ(e, c.result) << c.entry;
    }
    unsigned int e = 1;
    EXPECT_FALSE(TranslateEntry(e, nullptr, &newFrame));
}

using FreeFunctionsTest = SmartShapesTest;

TEST_F(FreeFunctionsTest, ClearSmartShapesDropsTheFramesShapes) {
    shapes::PutMark(2, 1);                          // shape 1 is gone
    Put(2, Shape(0, {1, 2, 10}, {1, 2, 30}, true)); // starts on the frame's entry 10
    Put(3, Shape(0, {1, 2, 20}, {1, 2, 30}, true)); // other entries
    // Its position is 11, the same number as an entry of the frame, but it is a place in the
    // measure and so the shape stays.
    Put(4, Shape(2, {1, 2, 11}, {1, 2, 11}));       // measure-attached
    Put(5, Shape(1, {1, 1, 5}, {1, 2, 11}, true));  // ends on the frame's entry 11
    std::vector<EXENTRY> entries(2);
    entries[0].entryNumber = 10;
    entries[1].entryNumber = 11;
    EXTGF2005a frame;
    // The measure number tells which marks are gone through; the entries tell which of the shapes
    // found there belong to the frame.
    frame.measure = 2;
    frame.entries = entries.data();
    frame.count = 2;
    ClearSmartShapes(&frame);
    // Measure 2 loses the marks of shapes 1, 2 and 5, and the rest close up to indices 0 and 1.
    // The mark of shape 5 in measure 1 remains, as that is not the frame's measure.
    EXPECT_EQ(shapes::Marks(), (std::vector<Mark>{{1, 0, 5, 0}, {2, 0, 3, 0}, {2, 1, 4, 0}}));
    EXPECT_FALSE(shapes::HasShape(2));
    EXPECT_FALSE(shapes::HasShape(5));
    EXPECT_TRUE(shapes::HasShape(3));
    ClearSmartShapes(nullptr);
}

// No record number 8 is stored, so the marks come from the record passed in. The middle measure 4
// of 3 to 5 gets center shape 1, and an entry-attached shape gets no entry marks from this call.
TEST_F(FreeFunctionsTest, MeasureAssignmentRecords) {
    CreateMeasureAssignmentRecordsAndCenterShapes(Shape(2, {1, 3, 0}, {1, 5, 0}, true), 8);
    EXPECT_EQ(shapes::Marks(), (std::vector<Mark>{{3, 0, 8, 0}, {4, 0, 8, 1}, {5, 0, 8, 0}}));
    EXPECT_EQ(shapes::CenterShapes(), (std::vector<std::pair<int, int>>{{8, 1}}));
    EXPECT_TRUE(shapes::EntryMarks().empty());
}

TEST_F(FreeFunctionsTest, CopyMASmartShapes) {
    Put(1, Shape(2, {1, 1, 0}, {1, 3, 0}));
    Put(2, Shape(0, {1, 2, 4}, {1, 2, 5}, true));
    Put(3, Shape(3, {2, 2, 0}, {2, 2, 0}));
    // From staff 1 to staff 2 over measures 1 to 3. Shape 2 is entry-attached and shape 3 is on
    // the target staff, so one copy results, with the next number, 4.
    CopyMASmartShapes(1, 2, 1, 3);
    ASSERT_TRUE(shapes::HasShape(4));
    EXPECT_FALSE(shapes::HasShape(5));
    EDTOldSmartShape copy = shapes::StoredShape(4);
    int start = copy.termSeg1.endPt.inst, end = copy.termSeg2.endPt.inst;
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 2);
    // The copy spans three measures and gets a center shape, which CopyMA on the list does not
    // make.
    EXPECT_EQ(shapes::CenterShapes(), (std::vector<std::pair<int, int>>{{4, 1}}));

    // Source and target are the same staff, so nothing is copied although staff 2 now holds two
    // hairpins.
    CopyMASmartShapes(2, 2, 1, 3);
    EXPECT_FALSE(shapes::HasShape(5));
}

// A shape joining two entries is written once: one already marked on the start entry that is the
// same record byte for byte stands for it; any difference (contour and placement too) lets it be
// created.
TEST_F(FreeFunctionsTest, AddEntryShapeFindsTheSameShapeAlreadyThere) {
    const EDTOldSmartShape slur = Shape(15, {1, 1, 10}, {1, 1, 11}, true);
    auto with = [](EDTOldSmartShape s, auto change) {
        change(s);
        return s;
    };
    // A slur out of a repeat sign and one into it, both on entry 12: told apart by their ends' offsets.
    const EDTOldSmartShape out = with(Shape(15, {1, 1, 12}, {1, 1, 12}, true),
                                      [](EDTOldSmartShape& s) { s.termSeg2.endPtAdj.offset.x = 96; });
    const EDTOldSmartShape in = with(Shape(15, {1, 1, 12}, {1, 1, 12}, true),
                                     [](EDTOldSmartShape& s) { s.termSeg1.endPtAdj.offset.x = -96; });
    struct Case {
        const char* name;
        EDTOldSmartShape held, wanted;
        bool present;
    } const cases[] = {
        {"the same slur", slur, slur, true},
        {"another contour and placement", slur,
         with(slur,
              [](EDTOldSmartShape& s) {
                  s.termSeg1.endPtAdj.offset.y = 10;
                  s.ctlPtAdj.cp1.y = 40;
              }),
         false},
        {"another flag word", slur, with(slur, [](EDTOldSmartShape& s) { s.flags |= 0x20; }), false},
        {"another type", slur, with(slur, [](EDTOldSmartShape& s) { s.shapeType = 1; }), false},
        {"another end entry", slur, Shape(15, {1, 1, 10}, {1, 2, 11}, true), false},
        {"another end note", slur, with(slur, [](EDTOldSmartShape& s) { s.endNote = 2; }), false},
        {"another start note", slur, with(slur, [](EDTOldSmartShape& s) { s.reserved76[0] = 1; }), false},
        {"another line style", slur, with(slur, [](EDTOldSmartShape& s) { s.reserved80[0] = 3; }), false},
        {"one entry, the same ends", out, out, true},
        {"one entry, the other way", out, in, false},
    };
    // The held shape is stored as number 5, with marks on its end entries for the search. Getting
    // 5 back means it was found; a created shape brings another number and a second record.
    for (const Case& c : cases) {
        Reset();
        Put(5, c.held);
        shapes::PutEntryMark(int(c.held.termSeg1.endPt.position), 5);
        shapes::PutEntryMark(int(c.held.termSeg2.endPt.position), 5);
        int number = 0;
        EXPECT_EQ(AddEntryShape(c.wanted, number), c.present ? TEntryShape::Present : TEntryShape::Created)
            << c.name;
        EXPECT_EQ(number == 5, c.present) << c.name << ": " << number;
        EXPECT_EQ(host::TheStore().Records(ot_smartshape).size(), c.present ? 1u : 2u) << c.name;
    }
    // What a new shape brings: its measure marks and one mark on each end entry (one for a shape on
    // one entry); a mark whose shape is gone hides nothing.
    Reset();
    // Entry 10 has a mark for shape 9, which has no record. It neither blocks the new slur nor is
    // removed, so the new mark for shape 1 is listed after it.
    shapes::PutEntryMark(10, 9);
    int number = 0;
    ASSERT_EQ(AddEntryShape(Shape(15, {1, 2, 10}, {1, 3, 11}, true), number), TEntryShape::Created);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(shapes::Marks(), (std::vector<Mark>{{2, 0, 1, 0}, {3, 0, 1, 0}}));
    EXPECT_EQ(shapes::EntryMarks(), (std::vector<std::pair<int, int>>{{10, 9}, {10, 1}, {11, 1}}));
    ASSERT_EQ(AddEntryShape(in, number), TEntryShape::Created);
    EXPECT_EQ(shapes::EntryMarks(), (std::vector<std::pair<int, int>>{{10, 9}, {10, 1}, {11, 1}, {12, 2}}));
}

} // namespace
