// Walks along a staff list: neighbours of a staff and whether it lies between two others.
#include "hvx_instruments.h"

#include "freshstore.h"
#include "fxrecords.h"

#include <gtest/gtest.h>

namespace {

struct HvxInstruments : FreshStore {
    void SetUp() override {
        FreshStore::SetUp();
        short order[] = {3, 1, 7, 2};
        for (short i = 0; i < 4; ++i) {
            EDTInstrumentUsed slot;
            slot.inst = order[i];
            ASSERT_TRUE(fx_saveIU(4, i, slot));
        }
    }
};

TEST_F(HvxInstruments, NeighboursFollowTheListsOrder) {
    struct Case {
        short staff, next, prev;
    };
    for (const Case c : {Case{3, 1, 0}, Case{1, 7, 3}, Case{2, 0, 7}, Case{9, -1, -1}}) {
        EXPECT_EQ(pHVX_NextInstrument(c.staff, 4), c.next) << c.staff;
        EXPECT_EQ(pHVX_PrevInstrument(c.staff, 4), c.prev) << c.staff;
    }
    EXPECT_EQ(pHVX_NextInstrument(3, 5), -1); // no such list
}

TEST_F(HvxInstruments, RangeRunsFromFromToTo) {
    struct Case {
        short staff, from, to, within;
    };
    const Case cases[] = {
        {7, 1, 2, 1}, {1, 1, 2, 1}, {2, 1, 2, 1}, // ends included
        {3, 1, 2, 0},                             // before from
        {2, 1, 7, 0},                             // after to
        {7, 9, 2, 0},                             // from not in the list
        {2, 1, 9, 1},                             // to never met: the walk reaches the staff
        {9, 3, 2, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pHVX_IsWithinInstRange(c.staff, c.from, c.to, 4), c.within)
            << c.staff << " " << c.from << "-" << c.to;
}

} // namespace
