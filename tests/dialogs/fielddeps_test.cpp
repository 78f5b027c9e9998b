// Field dependencies: packed pairs, sheet-relative and absolute codes, the tables' codes.
#include <gtest/gtest.h>

#include "fielddeps.h"

TEST(FieldDeps, PackedPairsDecode) {
    struct Case {
        int d, part1, part2;
    } cases[] = {{0, 0, 0},    {7, 7, 0},      {-7, -7, 0},    {49, 49, 0},    {-49, -49, 0},
                 {103, 3, 1},  {97, -3, 1},    {150, 50, 1},   {151, -49, 2},  {-103, -3, -1},
                 {-97, 3, -1}, {1014, 14, 10}, {-305, -5, -3}, {2998, -2, 30}, {-2998, 2, -30}};
    for (const Case& c : cases) {
        EXPECT_EQ(fdep1(c.d), c.part1) << c.d;
        EXPECT_EQ(fdep2(c.d), c.part2) << c.d;
        EXPECT_EQ(fdep1(c.d) + 100 * fdep2(c.d), c.d) << c.d;
    }
}

namespace {
// Items 1 to 3 on the first sheet, 4 to 6 on the second, each with the dependency code given.
struct Row {
    ddef items[DialogItems] = {};
    explicit Row(const int (&deps)[6]) {
        const char32_t* labels[] = {U"/One/a", U"b", U"c", U"/Two/d", U"e", U"f"};
        for (int i = 0; i < 6; ++i)
            items[i] = {deps[i], {labels[i], labels[i]}, 0, 1, {0, 0}, false, nullptr, true, 0, 0};
    }
};
} // namespace

TEST(FieldDeps, RelativeCodesCountFromTheSheetAndAbsoluteOnesDoNot) {
    const Row row({0, 103, 97, 2, -1007, 2014});
    struct Case {
        int index, part1, part2;
    } cases[] = {
        {0, 0, 0},   // always enabled
        {1, 3, 1},   // 103 on the first sheet: items 3 and 1 on
        {2, -3, 1},  // 97: item 1 on, item 3 off
        {3, 2, 0},   // opens the second sheet itself: counts from the previous sheet's first item
        {4, -7, 0},  // -1007: item 7 off
        {5, 14, 10}, // 2014: items 14 and 10 on
    };
    for (const Case& c : cases) {
        const int pair = FieldDeps(row.items, c.index);
        EXPECT_EQ(fdep1(pair), c.part1) << c.index;
        EXPECT_EQ(fdep2(pair), c.part2) << c.index;
    }
    // On the second sheet the relative items move by its opening item's index (3).
    const Row second({0, 0, 0, 0, 102, -201});
    EXPECT_EQ(fdep1(FieldDeps(second.items, 4)), 5);
    EXPECT_EQ(fdep2(FieldDeps(second.items, 4)), 4);
    EXPECT_EQ(fdep1(FieldDeps(second.items, 5)), -4);
    EXPECT_EQ(fdep2(FieldDeps(second.items, 5)), -5);
}

TEST(FieldDeps, TheTablesCodesNameExistingItems) {
    for (int tool = 0; tool < DialogTools; ++tool)
        for (int i = 0; i < DialogItems && Dialog[tool][i].label[0]; ++i) {
            const int pair = FieldDeps(tool, i);
            for (int part : {fdep1(pair), fdep2(pair)}) {
                const int item = part < 0 ? -part : part;
                if (item == 0) continue;
                ASSERT_LE(item, DialogItems) << tool << "/" << i + 1;
                EXPECT_NE(Dialog[tool][item - 1].label[0], nullptr) << tool << "/" << i + 1;
            }
        }
    EXPECT_EQ(FieldDeps(-1, 0), 0);
    EXPECT_EQ(FieldDeps(0, 30), 0);
}
