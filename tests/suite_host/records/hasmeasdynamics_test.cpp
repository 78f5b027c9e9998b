// Dynamics of a measure on a staff: the measure's expression flag and the assignments' staves.
#include "hasmeasdynamics.h"

#include "edtscoreexpressionwrap.h"
#include "fxrecords.h"
#include "store/store.h"

#include <gtest/gtest.h>

namespace {

TEST(HasMeasDynamics, NeedsTheFlagAndAnAssignmentOnTheStaff) {
    struct Case {
        bool flagged;
        int staff;
        bool result;
    } cases[] = {{true, 3, true}, {true, 5, true}, {true, 4, false}, {false, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.staff);
        host::TheStore().Clear();
        EDTMeasureSpec2014 spec;
        spec.flags2 = c.flagged ? 0x4000 : 0;
        ASSERT_TRUE(fx_savemeasurespec(1, spec));
        const int staves[] = {3, 5};
        for (int k = 0; k < 2; ++k) {
            EDTScoreExpressionWrap e;
            e.inst = static_cast<int16_t>(staves[k]);
            ASSERT_TRUE(e.fxsave(1, k));
        }
        EXPECT_EQ(HasMeasDynamics(1, c.staff), c.result);
    }
    EXPECT_FALSE(HasMeasDynamics(2, 3)); // no such measure
}

} // namespace
