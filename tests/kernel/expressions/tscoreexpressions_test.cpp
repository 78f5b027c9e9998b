// The score-expression walker: collecting, deleting (clearing), rescaling, snapping and converting
// assignments, and writing a collected list into another region.
#include "tscoreexpressions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "driverfixture.h"
#include "edtscoreexpressionwrap.h"
#include "hostyear.h"
#include "instruments.h"
#include "staffsystems.h"
#include "ttextexpressions2012.h"

namespace {

// Three staves, three measures; definition 1 a four-character dynamic, 2 a text, 3 a five-character
// dynamic. Definition 9 does not exist.
const char* kScore = "staff 1\nstaff 2\nstaff 3\nmeasure 1-3 time 4/4\n"
                     "category 1 \"Dynamics\"\n"
                     "expression 1 \"^font(Maestro)^size(24)fffp\" marking 1\n"
                     "expression 2 \"^font(Times)^size(12)dolce\" flags 0x800\n"
                     "expression 3 \"^font(Maestro)^size(24)ffffp\" marking 1\n";

// {measure, staff field, definition, EDU position, horizontal offset} of every assignment.
using Row = std::tuple<int, int, int, int, int>;

struct ExpressionWalker : DriverTest {
    void SetUp() override {
        DriverTest::SetUp();
        savedVersion = HostYear;
        // A fixed year keeps the results independent of what an earlier test left in the global;
        // TearDown restores the old one.
        HostYear = 2014;
    }
    void TearDown() override {
        HostYear = savedVersion;
        // The copy test points this global at a region on its own stack, so the pointer must be
        // dropped before that region could be used again.
        PSelRegion = nullptr;
        DriverTest::TearDown();
    }
    // The store is emptied first so that a test can build several documents in turn. The
    // definition cache is loaded last because it reads the definitions that Build has just
    // written.
    void Doc(const std::string& assignments) {
        host::TheStore().Clear();
        Build(kScore + assignments);
        TextExpressions2012.Load();
    }
    static std::vector<Row> All() {
        std::vector<Row> out;
        for (int m = 1; m <= 3; ++m) {
            EDTScoreExpressionWrap e;
            // Slots are read from 0 until a load fails. This relies on the assignments of a
            // measure being numbered without gaps, and it covers the three measures of the score.
            for (int inci = 0; e.fxload(m, inci); ++inci)
                out.emplace_back(m, e.inst, e.dynumber, e.edu, e.horzOffset);
        }
        return out;
    }
    // Loading the record first keeps its other fields, so just the horizontal offset differs
    // afterwards.
    static void SetHorizontal(int measure, int inci, int offset) {
        EDTScoreExpressionWrap e;
        ASSERT_TRUE(e.fxload(measure, inci));
        e.horzOffset = int16_t(offset);
        ASSERT_TRUE(e.fxsave(measure, inci));
    }
    int savedVersion = 0;
};

TEST_F(ExpressionWalker, CollectsTheStaffAskedForOnlyAndLeavesTheRestAlone) {
    Doc("assign 1 1 1 at 512\nassign 1 2 2\nassign 2 1 2 at 100\nassign 3 3 1\n");
    const EREGION all = Region(1, 1, 0, 3, 3, 0x7FFFFFFF);
    TScoreExpressions every;
    // Staff 0 asks for the assignments of every staff. The null pointers, the factor 0.0 and the
    // false flags switch off the walker's other jobs, leaving plain collecting.
    every.Load(1, 3, all, nullptr, 0, false, 0, 0, false, false, nullptr, false, false, nullptr, 0.0, nullptr,
               false, false, 0, 0, false);
    EXPECT_EQ(every.items.size(), 4u);
    TScoreExpressions one;
    one.Load(1, 3, all, nullptr, 1, false, 0, 0, false, false, nullptr, false, false, nullptr, 0.0, nullptr,
             false, false, 0, 0, false);
    ASSERT_EQ(one.items.size(), 2u);
    EXPECT_EQ(one.items[0]->measure, 1);
    EXPECT_EQ(one.items[0]->eduPos, 512);
    // Measure 1 gives 1000, and 512 of the 4096 EDU of a 4/4 measure gives 512 * 1000 / 4096 =
    // 125.
    EXPECT_EQ(one.items[0]->sortKey, 1000 + 125);
    // itemNo is the slot within the measure, not the index in the list: the second item collected
    // is the first assignment of measure 2.
    EXPECT_EQ(one.items[1]->itemNo, 0);
    EXPECT_TRUE(one.items[1]->IsText());
    // Without a reference height source the items keep 0; with the systems the host's point (the
    // default above-staff baseline, -48) is read.
    EXPECT_EQ(one.items[0]->refY, 0);
    TStaffSystems systems(nullptr);
    TScoreExpressions measured;
    measured.Load(1, 1, all, nullptr, 1, false, 0, 0, false, false, nullptr, false, false, nullptr, 0.0,
                  &systems, false, false, 0, 0, false);
    ASSERT_EQ(measured.items.size(), 1u);
    EXPECT_EQ(measured.items[0]->refY, -48);
    EXPECT_EQ(All().size(), 4u) << "collecting changes nothing";
}

TEST_F(ExpressionWalker, SortOrdersByMeasureThenPosition) {
    // Measure 1 holds position 900 in an earlier slot than position 5, so slot order and sorted
    // order differ.
    Doc("assign 2 1 1 at 10\nassign 1 1 1 at 900\nassign 1 1 2 at 5\n");
    TScoreExpressions list;
    list.Load(1, 3, Region(1, 1, 0, 3, 3, 0x7FFFFFFF), nullptr, 0, false, 0, 0, false, false, nullptr, false,
              false, nullptr, 0.0, nullptr, false, false, 0, 0, false);
    list.Sort();
    std::vector<std::pair<int, int>> order;
    for (TExpression* item : list.items)
        order.emplace_back(item->measure, item->eduPos);
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{1, 5}, {1, 900}, {2, 10}}));
}

TEST_F(ExpressionWalker, RescalingTruncatesTowardZeroAndKeepsPositionsInsideTheField) {
    Doc("assign 1 1 1 at 1023\nassign 1 1 2 at 20000\nassign 1 1 3\n");
    EDTScoreExpressionWrap e;
    ASSERT_TRUE(e.fxload(1, 2));
    // The negative position is set through the record, and e keeps that record so that the loop
    // can write it again after each rebuild of the document.
    e.edu = -3;
    ASSERT_TRUE(e.fxsave(1, 2));
    // The region begins at -100 so that the assignment at -3 lies inside it and is rescaled too.
    const EREGION all = Region(1, 1, -100, 3, 3, 0x7FFFFFFF);
    struct Case {
        double factor;
        std::vector<int> positions;
    };
    // Half of 1023 is 511.5 and becomes 511; half of -3 is -1.5 and becomes -1, where rounding
    // down would give -2. Four times 20000 is 80000, too large for the 16-bit field, so it stops
    // at 32767.
    for (const Case& c : {Case{0.5, {511, 10000, -1}}, Case{4.0, {4092, 32767, -12}}}) {
        SCOPED_TRACE(c.factor);
        Doc("assign 1 1 1 at 1023\nassign 1 1 2 at 20000\nassign 1 1 3\n");
        ASSERT_TRUE(e.fxsave(1, 2));
        TScoreExpressions list;
        list.Load(1, 3, all, nullptr, 0, false, 0, 0, false, false, nullptr, false, false, nullptr, c.factor,
                  nullptr, false, false, 0, 0, false);
        EXPECT_TRUE(list.items.empty()) << "a rescaled assignment is not collected";
        std::vector<int> positions;
        for (const Row& r : All())
            positions.push_back(std::get<3>(r));
        EXPECT_EQ(positions, c.positions);
    }
}

TEST_F(ExpressionWalker, SnapsShortDynamicsWithinTheLimitOnly) {
    // {definition, horizontal offset, snapped}
    struct Case {
        int definition, offset;
        bool snapped;
    };
    // The limit of 70 is inclusive: 70 is set to 0 and 71 stays. Definition 3 has one character
    // too many, 2 is an ordinary text and 9 has no definition to look at.
    for (const Case& c : {Case{1, -5, true}, Case{1, 70, true}, Case{1, 71, false}, Case{3, 0, false},
                          Case{2, 0, false}, Case{9, 0, false}}) {
        SCOPED_TRACE(::testing::Message() << c.definition << " at " << c.offset);
        Doc("assign 1 1 " + std::to_string(c.definition) + "\n");
        SetHorizontal(1, 0, c.offset);
        TScoreExpressions list;
        // The true near the end turns snapping on and the 70 after it is the largest offset that
        // is still snapped.
        list.Load(1, 1, Region(1, 1, 0, 3, 1, 0x7FFFFFFF), nullptr, 1, false, 0, 0, false, false, nullptr,
                  false, false, nullptr, 0.0, nullptr, false, true, 0, 70, false);
        EXPECT_EQ(std::get<4>(All().at(0)), c.snapped ? 0 : c.offset);
        EXPECT_EQ(list.items.size(), 1u) << "snapping goes on to collect";
    }
}

// Clearing: single-staff assignments go; shared ones without a staff list go only with `shared`.
TEST_F(ExpressionWalker, ClearingAStaffDeletesItsOwnAndSharedOnesOnlyWhenAsked) {
    // Measure 1 holds one assignment for staff 1, one with staff field 0 that is shared by the
    // staves, and one for staff 2. Measure 2 holds two neighbours of staff 1, which a walk that
    // skips a slot after deleting would not both remove.
    const std::string doc = "assign 1 1 1\nassign 1 0 2\nassign 1 2 1\n"
                            "assign 2 1 2\nassign 2 1 3\n";
    const EREGION all = Region(1, 1, 0, 3, 3, 0x7FFFFFFF);
    Doc(doc);
    // Clearing staff 1 without the shared flag removes three of the five and leaves the shared one
    // and that of staff 2.
    ClearScoreExpressions(1, 3, all, 1, false, false);
    EXPECT_EQ(All(), (std::vector<Row>{{1, 0, 2, 0, 0}, {1, 2, 1, 0, 0}})) << "a step back after each delete";
    Doc(doc);
    // Staff 0 together with the shared flag empties the whole region.
    ClearScoreExpressions(1, 3, all, 0, true, false);
    EXPECT_TRUE(All().empty());
    Doc(doc);
    // This overload takes its staves from the region, here staves 1 and 2 in measure 1. Measure 2
    // lies outside and keeps both of its assignments, and the shared one stays although the flag
    // is set.
    ClearScoreExpressions(Region(1, 1, 0, 2, 1, 0x7FFFFFFF), true);
    EXPECT_EQ(All(), (std::vector<Row>{{1, 0, 2, 0, 0}, {2, 1, 2, 0, 0}, {2, 1, 3, 0, 0}}))
        << "slots 1 and 2 of measure 1; a staff's clear does not reach the expressions of every staff";
    Doc(doc);
    ClearScoreExpressions(Region(3, 1, 0, 3, 3, 0x7FFFFFFF), false);
    EXPECT_EQ(All().size(), 5u) << "staff 3 holds none";
}

TEST_F(ExpressionWalker, ConvertingGivesEveryStaffACopyAndDeletesTheSharedOne) {
    const EREGION all = Region(1, 1, 0, 3, 3, 0x7FFFFFFF);
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> options; // kernel option k = value
        bool oneStaff;
        std::vector<Row> after;
    };
    // Options 9 and 10 admit items above and below the staff; the item here counts as above, so
    // option 10 alone leaves it shared. It is an enclosed text and no dynamic, so options 11 and 2
    // each exclude it. An item that is not converted must keep its shared assignment, as otherwise
    // it would be lost.
    const std::vector<Case> cases{
        {"every staff", {{9, 1}, {10, 1}}, false, {{1, 1, 2, 0, 0}, {1, 2, 2, 0, 0}, {1, 3, 2, 0, 0}}},
        {"one staff", {{9, 1}, {10, 1}}, true, {{1, 1, 2, 0, 0}}},
        {"no copies with 4 and 5", {{9, 1}, {10, 1}, {4, 1}, {5, 1}}, false, {{1, 0, 2, 0, 0}}},
        {"above only, item is above", {{9, 1}}, false, {{1, 1, 2, 0, 0}, {1, 2, 2, 0, 0}, {1, 3, 2, 0, 0}}},
        {"below only, item is above", {{10, 1}}, false, {{1, 0, 2, 0, 0}}},
        {"enclosures ignored", {{9, 1}, {10, 1}, {11, 1}}, false, {{1, 0, 2, 0, 0}}},
        {"dynamics only", {{9, 1}, {10, 1}, {2, 1}}, false, {{1, 0, 2, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc("assign 1 0 2\n");
        // The staff list is made anew after each Doc, since the store it reads from has been
        // emptied and refilled.
        TInstruments staves(0);
        TMiscKernel k;
        for (const auto& [item, value] : c.options)
            k.data[item - 1].val = value;
        TScoreExpressions list;
        list.Load(1, 3, all, nullptr, 0, false, 0, 0, true, false, &staves, false, c.oneStaff, &k, 0.0,
                  nullptr, false, false, 0, 0, false);
        EXPECT_EQ(All(), c.after);
    }
}

// A definition the cache does not hold has no record: it is neither dynamic nor enclosed.
TEST_F(ExpressionWalker, ADefinitionWithoutARecordIsNeitherDynamicNorEnclosed) {
    const EREGION all = Region(1, 1, 0, 3, 3, 0x7FFFFFFF);
    for (int option : {2, 11}) {
        Doc("assign 1 0 9\n");
        TInstruments staves(0);
        TMiscKernel k;
        // Options 9 and 10 are both on, so the side cannot be what keeps the item from being
        // converted.
        k.data[8].val = k.data[9].val = 1;
        k.data[option - 1].val = 1;
        TScoreExpressions list;
        list.Load(1, 3, all, nullptr, 0, false, 0, 0, true, false, &staves, false, false, &k, 0.0, nullptr,
                  false, true, 0, 100, false);
        // Under option 2 the item is no dynamic and stays as one shared assignment. Under option
        // 11 it has no enclosure to exclude it, so it is replaced by a copy for each of the three
        // staves.
        EXPECT_EQ(All().size(), option == 2 ? 1u : 3u) << option;
    }
}

TEST_F(ExpressionWalker, CopyModeCollectsRelativeItemsThatSaveRecreatesInTheTarget) {
    Doc("assign 1 1 1 offset 30\nassign 2 2 2 at 256\nassign 2 3 3\n");
    // The selection covers staves 1 and 2 in measures 1 and 2, so the third assignment, on staff
    // 3, is not collected.
    EREGION selection = Region(1, 1, 0, 2, 2, 0x7FFFFFFF);
    PSelRegion = &selection;
    TInstruments staves(0);
    TScoreExpressions list;
    list.Load(1, 2, selection, nullptr, 0, false, 0, 0, true, true, &staves, false, false, nullptr, 0.0,
              nullptr, false, false, 0, 0, false);
    ASSERT_EQ(list.items.size(), 2u) << "staff 3 lies outside the selection's slots";
    // Copied items hold distances from the selection's start, counted from 0: measure 2 and staff
    // 2 both become 1.
    EXPECT_EQ(list.items[1]->measure, 1);
    EXPECT_EQ(list.items[1]->staff, 1);
    // The distances are added to the start of the target region. The first item lands in measure 2
    // on staff 2, the second in measure 2 + 1 = 3 on staff 2 + 1 = 3, still at position 256.
    list.Save(Region(2, 2, 0, 3, 3, 0x7FFFFFFF), TextExpressions2012, TextExpressions2012, nullptr);
    const std::vector<Row> after = All();
    // The three original assignments remain and two copies join them.
    EXPECT_EQ(after.size(), 5u);
    EXPECT_NE(std::find(after.begin(), after.end(), Row{2, 2, 1, 0, 0}), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), Row{3, 3, 2, 256, 0}), after.end());
    // A target past the document's last measure: nothing is made there, no measure is added.
    const std::string before = host::scoretext::Dump();
    // The target begins at measure 9 while the score ends at 3. The same list is used again, so
    // saving does not use it up.
    list.Save(Region(1, 9, 0, 2, 10, 0x7FFFFFFF), TextExpressions2012, TextExpressions2012, nullptr);
    EXPECT_EQ(host::scoretext::Dump().find("measure 1-3"), before.find("measure 1-3"));
    EDTMeasureSpec2014 spec;
    EXPECT_FALSE(fx_loadmeasurespec(9, spec));
}

} // namespace
