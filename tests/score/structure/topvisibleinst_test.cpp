// The top staff of a measure's system, and the score's first staff where no system's list helps.
#include "topvisibleinst.h"

#include "scorefixture.h"

namespace {

using fixture::PutList;
using fixture::PutSystems;

struct TopVisibleInst : ScoreTest {};

TEST_F(TopVisibleInst, FirstStaffOfTheMeasuresSystemElseOfTheScore) {
    PutList(0, {{1, 0}, {2, -300}, {3, -600}});
    PutSystems({{1, 3}, {3, 5}, {5, 7}});
    PutList(1, {{2, 0}, {3, -300}});
    PutList(2, {{3, 0}});
    // System 3 has no list of its own.
    struct Case {
        int measure, staff;
    } cases[] = {{1, 2}, {2, 2}, {3, 3}, {4, 3}, {5, 1}, {9, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(GetTopVisibleInstInMeasure(c.measure), c.staff) << c.measure;
}

TEST_F(TopVisibleInst, WithoutSystemsOrStaves) {
    EXPECT_EQ(GetTopVisibleInstInMeasure(1), 0);
    PutList(0, {{4, 0}, {1, -300}});
    EXPECT_EQ(GetTopVisibleInstInMeasure(1), 4);
}

} // namespace
