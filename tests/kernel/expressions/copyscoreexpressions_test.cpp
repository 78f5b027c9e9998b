// Copying single-staff score expressions from one staff to another, within a region.
#include "copyscoreexpressions.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "driverfixture.h"
#include "edtscoreexpressionwrap.h"
#include "fxrecords.h"

namespace {

struct CopyExpressions : DriverTest {
    static void Put(int measure, int staff, int edu, bool oneStaff, int definition) {
        EDTScoreExpressionWrap e;
        e.inst = int16_t(staff);
        e.edu = int16_t(edu);
        e.dynumber = int16_t(definition);
        e.flag = oneStaff ? SEF_ONEINSTONLY : 0;
        ASSERT_TRUE(e.fxcreate(measure, -1));
        EDTMeasureSpec2014 spec;
        ASSERT_TRUE(fx_loadmeasurespec(short(measure), spec));
        spec.flags2 |= MS2_HAS_EXPRESSIONS;
        ASSERT_TRUE(fx_savemeasurespec(short(measure), spec));
    }
    // {measure, staff, definition} of every assignment.
    static std::vector<std::tuple<int, int, int>> All(int measures) {
        std::vector<std::tuple<int, int, int>> out;
        for (int m = 1; m <= measures; ++m) {
            EDTScoreExpressionWrap e;
            for (int inci = 0; e.fxload(m, inci); ++inci)
                out.emplace_back(m, e.getinst(), e.getdynumber());
        }
        return out;
    }
};

TEST_F(CopyExpressions, AssignmentsOfTheStaffInTheRegionAreCopied) {
    Build("staff 1\nstaff 2\nstaff 3\nmeasure 1-3\nmusic 1 1\n C4:1 | C4:1 | C4:1\n");
    Put(1, 1, 0, true, 5);    // copied
    Put(1, 1, 0, false, 6);   // shared: copied too
    Put(2, 2, 0, true, 7);    // another staff
    Put(2, 1, 2048, true, 8); // after the region's end in measure 2
    Put(3, 1, 0, true, 9);    // outside the measures asked for
    const EREGION region = Region(1, 1, 0, 3, 2, 1024);
    CopyScoreExpressions(1, 2, region, 1, 3, false);
    EXPECT_EQ(All(3), (std::vector<std::tuple<int, int, int>>{
                          {1, 1, 5}, {1, 1, 6}, {1, 3, 5}, {1, 3, 6}, {2, 2, 7}, {2, 1, 8}, {3, 1, 9}}));
    CopyScoreExpressions(1, 2, region, 0, 3,
                         false); // of any staff; the copies just made are not visited twice
    EXPECT_EQ(All(2).size(), 11u);
    CopyScoreExpressions(1, 3, region, 1, 0, false); // no target
    EXPECT_EQ(All(3).size(), 12u);
}

} // namespace
