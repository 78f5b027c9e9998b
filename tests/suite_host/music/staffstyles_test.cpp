// Staff-style assignments over a measure range: whole deletes of overlaps, clipped copies.
#include "staffstyles.h"

#include "hostyear.h"
#include "fxgeneric.h"
#include "pdk_records_details.h"
#include "store/store.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Runs = std::vector<std::pair<int, int>>;

// Stores run k at inci k, counting up from 0 without gaps, which is the layout Read needs to find
// them all.
void Put(int staff, const Runs& runs) {
    for (size_t k = 0; k < runs.size(); ++k) {
        EDTStaffStyleAssign a;
        a.firstMeasure = static_cast<int16_t>(runs[k].first);
        a.lastMeasure = static_cast<int16_t>(runs[k].second);
        a.head[0] = static_cast<uint8_t>(k + 1); // which style, carried along by copies
        ASSERT_TRUE(fx_saveother(TAG_STAFF_STYLE_ASSIGN, staff, static_cast<int>(k), &a, sizeof a));
    }
}

// Stops at the first inci that fails to load, so a gap would hide later records. Runs come back in
// stored order, not sorted by measure.
Runs Read(int staff) {
    Runs out;
    EDTStaffStyleAssign a;
    for (int inci = 0; fx_loadother(TAG_STAFF_STYLE_ASSIGN, staff, inci, &a, sizeof a); ++inci)
        out.emplace_back(a.firstMeasure, a.lastMeasure);
    return out;
}

struct StaffStyles : testing::Test {
    // HostYear is a global that outlives the test, so its value is kept here and put back in
    // TearDown.
    int savedYear = HostYear;
    void SetUp() override {
        host::TheStore().Clear();
        HostYear = 2025;
    }
    void TearDown() override { HostYear = savedYear; }
};

TEST_F(StaffStyles, ClearingDeletesEveryOverlapWhole) {
    Put(1, {{1, 2}, {3, 6}, {5, 5}, {7, 9}, {10, 12}});
    // 3-6, 5-5 and 7-9 each touch 5-7 and go entirely, measures 3, 4, 8 and 9 included.
    ClearStaffStylesRadically(1, 5, 7);
    EXPECT_EQ(Read(1), (Runs{{1, 2}, {10, 12}}));
}

TEST_F(StaffStyles, CopiesAreClippedAndReplaceTheTargetsOverlaps) {
    Put(1, {{1, 4}, {6, 20}, {30, 31}});
    Put(2, {{2, 3}, {25, 26}});
    CopyStaffStyles(1, 2, 3, 10);
    // The target's 2-3 overlaps at measure 3 and goes, while 25-26 stays first. The source's 1-4
    // is cut to 3-4, 6-20 to 6-10, and 30-31 lies outside.
    EXPECT_EQ(Read(2), (Runs{{25, 26}, {3, 4}, {6, 10}}));
    EXPECT_EQ(Read(1), (Runs{{1, 4}, {6, 20}, {30, 31}}));
}

TEST_F(StaffStyles, NothingChangesOnOldHostsOrOntoTheSameStaff) {
    Put(1, {{1, 4}});
    Put(2, {{2, 3}});
    CopyStaffStyles(1, 1, 1, 10);
    EXPECT_EQ(Read(1), (Runs{{1, 4}}));
    HostYear = 1998;
    CopyStaffStyles(1, 2, 1, 10);
    EXPECT_EQ(Read(2), (Runs{{2, 3}}));
}

} // namespace
