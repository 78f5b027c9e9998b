// The alignment engine: which items take part, moving them to the common height, and moving the
// followers with their nearest aligned neighbour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driverfixture.h"
#include "expressions.h"
#include "tdata.h"
#include "ttextexpressions2012.h"

namespace {

// An item that only holds its height and counts its saves.
struct Item : TExpression {
    // The ref argument goes into the inherited refY, so the full height of an item is y + refY
    // while GetY and SetY deal with y alone.
    Item(int y_, int ref, bool shape_ = false, int definition_ = 0)
        : y(y_), shape(shape_), definition(definition_) {
        refY = ref;
    }
    bool IsText() override { return !shape; }
    bool IsShape() override { return shape; }
    int DyNumber() override { return definition; }
    int GetY(int, int) override { return y; }
    void SetY(int v, int, int) override { y = v; }
    void* pdata() override { return nullptr; }
    // The running count doubles as the success result: the first save makes it 1, so the call
    // returns true, and a test can still check that an item was saved exactly once.
    bool Save() override { return ++saves > 0; }
    void Straighten(int mode) override { straightened = mode; }
    int y;
    bool shape;
    int definition;
    int saves = 0;
    int straightened = -1;
};

struct Engine : DriverTest {
    TData options[30];
    // Keys are the engine's 1-based option numbers, so option 9 lands in options[8]. Options not
    // listed keep their earlier value, which lets a test switch one option at a time but means a
    // setting lasts until it is set back.
    void Set(std::initializer_list<std::pair<int, int>> items) {
        for (const auto& [k, v] : items)
            options[k - 1].val = v;
    }
    // Adds a text item of height y + ref through AddItem at the sort key's measure.
    Item* Add(TExpressions& list, int y, int ref, int measure = 1, int edu = 0, int definition = 0) {
        // The item starts with refY 0, and the reference height travels as an argument of AddItem
        // instead; the expected sums y + refY in the tests show that AddItem stores it.
        auto* item = new Item(y, 0, false, definition);
        item->measure = measure;
        // A refused item still belongs to the caller, so it is deleted here and the test gets a
        // null pointer. An accepted one is left to the list, and the returned pointer is just for
        // looking at it.
        if (!list.AddItem(item, &options, 1024, edu, 0x7FFFFFFF, ref, nullptr, 0, true, 1, 3)) {
            delete item;
            return nullptr;
        }
        return item;
    }
};

TEST_F(Engine, SidesFollowTheHeightOnlyWhenAlignedSeparately) {
    Set({{1, 1}, {7, 1}, {8, 1}});
    TExpressions together;
    Item* high = Add(together, 100, 0);
    ASSERT_NE(high, nullptr);
    EXPECT_FALSE(high->above) << "with option 9 off every item counts as below";
    EXPECT_EQ(together.stats.belowCount, 1);
    Set({{9, 1}});
    TExpressions separate;
    // 48 with a reference of -48 gives height 0, the boundary between the two sides.
    Item* onLine = Add(separate, 48, -48);
    ASSERT_NE(onLine, nullptr);
    EXPECT_TRUE(onLine->above) << "height 0 lies above";
    Set({{8, 0}});
    EXPECT_EQ(Add(separate, 48, -48), nullptr) << "above items need option 8";
    Set({{1, 0}});
    EXPECT_EQ(Add(separate, -100, 0), nullptr) << "text items need option 1";
    // This item is created by hand because Add makes text items. The refusal below leaves it
    // alive, so the same object can be offered again once option 4 is on.
    auto* shape = new Item(-100, 0, true);
    shape->measure = 1;
    EXPECT_FALSE(separate.AddItem(shape, &options, 1024, 0, 0x7FFFFFFF, 0, nullptr, 0, true, 1, 3))
        << "shape expressions need option 4";
    Set({{4, 1}});
    EXPECT_TRUE(separate.AddItem(shape, &options, 1024, 512, 0x7FFFFFFF, 0, nullptr, 0, true, 1, 3));
    // The key is the measure times 1000 plus the position in thousandths of the measure's length:
    // 1 * 1000 + 512 * 1000 / 1024 = 1500.
    EXPECT_EQ(shape->sortKey, 1500);
    EXPECT_EQ(separate.items.size(), 2u);
}

TEST_F(Engine, OnlyDynamicsTakesDynamicsAndCrescendoTextsAndLetsTextsFollow) {
    Build("staff 1\nmeasure 1\ncategory 1 \"Dynamics\"\n"
          "expression 1 \"^font(Maestro)^size(24)p\" marking 1\n"
          "expression 2 \"^font(Times)^size(12)poco cresc. al\"\n"
          "expression 3 \"^font(Times)^size(12)dolce\"\n");
    TextExpressions2012.Load();
    // Option 9 stays off, so the items count as below and need option 7. Option 10 restricts
    // alignment to dynamics, and option 11, set per case, admits other texts as followers.
    Set({{1, 1}, {7, 1}, {10, 1}});
    struct Case {
        int definition, option11;
        bool taken, follower;
    };
    // Definition 1 is a marking in the Dynamics category and definition 2 is recognised by its
    // words. Definition 3 is refused or follows, depending on option 11. Definition 4 does not
    // exist and is refused even with option 11 on.
    for (const Case& c : {Case{1, 0, true, false}, Case{2, 0, true, false}, Case{3, 0, false, false},
                          Case{3, 1, true, true}, Case{4, 1, false, false}}) {
        SCOPED_TRACE(c.definition);
        Set({{11, c.option11}});
        TExpressions list;
        Item* item = Add(list, -100, 0, 1, 0, c.definition);
        EXPECT_EQ(item != nullptr, c.taken);
        if (item) {
            EXPECT_EQ(item->skip, c.follower);
        }
        // A follower is in the list but stays out of the statistics; otherwise its height would
        // influence the line that the dynamics are aligned to.
        EXPECT_EQ(list.stats.belowCount, c.taken && !c.follower ? 1 : 0);
    }
    ASSERT_NE(TextExpressions2012.Get(0)->Record(), nullptr) << "the cache keeps its records";
}

TEST_F(Engine, GoMovesToTheModesHeightWithAvoidanceAndStraightening) {
    struct Case {
        const char* name;
        int mode, offset;
        bool avoid;
        int staffCode;
        std::vector<int> heights; // after, of the items below at -100, -140, -60
    };
    // For the average, (-100 - 140 - 60) / 3 = -100, and the offset of -10 makes it -110. Nearest
    // and farthest are meant from the staff, so below it they are the highest and the lowest item.
    const std::vector<Case> cases{
        {"nearest", 0, 0, false, 0, {-60, -60, -60}},
        {"farthest", 1, 0, false, 0, {-140, -140, -140}},
        {"average", 2, -10, false, 0, {-110, -110, -110}},
        {"value", 3, 20, false, 0, {-136, -136, -136}},
        {"value avoided", 3, 100, true, 0, {-156, -156, -156}},
        {"value on another staff", 3, 0, false, 2, {-108, -108, -108}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Mode, offset and straightening are written for every case because the options outlive
        // the loop pass. The list is new each time, so the statistics start empty.
        Set({{1, 1}, {7, 1}, {9, 1}, {6, c.mode}, {5, c.offset}, {22, 0}});
        TExpressions list;
        // Elements of a braced list are evaluated from left to right, so the items are added in
        // the order in which the checks below index them.
        std::vector<Item*> items{Add(list, -90, -10), Add(list, -130, -10), Add(list, -50, -10)};
        list.Go(list.stats, options, c.staffCode, c.avoid, 1, 3);
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->y + items[i]->refY, c.heights[i]) << i;
            // shiftY records the distance moved, which followers later take over. In the nearest
            // case the first item goes from -100 to -60, a shift of 40.
            EXPECT_EQ(items[i]->shiftY, c.heights[i] - (items[i]->refY + (i == 0   ? -90
                                                                          : i == 1 ? -130
                                                                                   : -50)));
            EXPECT_EQ(items[i]->saves, 1);
        }
    }
    // Above, avoided: at least 20. Straightening leaves the height to the item.
    Set({{8, 1}, {6, 3}, {5, 160}});
    TExpressions above;
    Item* item = Add(above, 30, 0);
    ASSERT_NE(item, nullptr);
    above.Go(above.stats, options, 0, true, 1, 3);
    EXPECT_EQ(item->y, 20);
    Set({{22, 1}, {6, 2}});
    // This is the second run over the same item. The first one moved it from 30 to 20, so the 0
    // expected for shiftY also shows that an old shift is not kept.
    above.Go(above.stats, options, 0, false, 1, 3);
    EXPECT_EQ(item->straightened, 2);
    EXPECT_EQ(item->shiftY, 0);
    // An empty side keeps the item where it is.
    TExpressions none;
    Set({{22, 0}, {6, 0}});
    Item* alone = Add(none, 30, 0);
    // Fresh statistics are passed in place of the list's own, so the nearest mode has no height to
    // aim for although the list holds an item.
    TAlignStats empty;
    none.Go(empty, options, 0, false, 1, 3);
    EXPECT_EQ(alone->y, 30);
}

TEST_F(Engine, FollowersMoveWithTheNearestAlignedItemEarlierListsWinningTies) {
    TExpressions first, second, followers;
    // Items are put straight into the list with a chosen key and shift, bypassing AddItem and Go,
    // so the search is tested on known numbers.
    auto aligned = [](TExpressions& list, int key, int delta) {
        auto* item = new Item(0, 0);
        item->sortKey = key;
        item->shiftY = delta;
        list.items.push_back(item);
    };
    aligned(first, 1000, 5);
    aligned(first, 3000, 7);
    aligned(second, 2000, -9);
    // This follower sits exactly on the key searched for below and would win if it counted. Its
    // shift of 99 would also show up in the heights, since it is closer to 2400 than the item at
    // 2000.
    auto* skipped = new Item(0, 0);
    skipped->skip = true;
    skipped->sortKey = 2100;
    skipped->shiftY = 99;
    first.items.push_back(skipped);
    // Key 3000 is 900 away and key 1000 is 1100 away, so index 1 is expected.
    EXPECT_EQ(first.FindNearest(2100), 1) << "a follower is never the nearest";
    EXPECT_EQ(followers.FindNearest(0), -1);
    struct Case {
        int key, expected;
    };
    // Key 1400 is 400 from 1000 and 600 from 2000, so it takes +5 and goes from 10 to 15. Key 2400
    // takes -9 from 2000, and 2600 takes +7 from 3000.
    for (const Case& c : {Case{1400, 5}, Case{2400, -9}, Case{1500, 5}, Case{2600, 7}}) {
        auto* f = new Item(10, 0);
        f->skip = true;
        f->sortKey = c.key;
        followers.items.push_back(f);
    }
    // Up to four lists can be given; unused places are null. Their order matters because it
    // decides ties.
    followers.AdjustOthers(&first, &second, nullptr, nullptr, 1, 3);
    std::vector<int> ys;
    for (TExpression* f : followers.items)
        ys.push_back(f->GetY(1, 3));
    EXPECT_EQ(ys, (std::vector<int>{15, 1, 15, 17})) << "1500 lies 500 from both 1000 and 2000: list 1 wins";
    TExpressions nothing;
    followers.AdjustOthers(&nothing, nullptr, nullptr, nullptr, 1, 3);
    EXPECT_EQ(followers.items[0]->GetY(1, 3), 15) << "no aligned item: the follower stays";
}

} // namespace
