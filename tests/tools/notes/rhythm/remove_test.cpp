// The Remove tool's conversion rate across a region.
#include <gtest/gtest.h>

#include "remove.h"

namespace {

// The rate moves evenly over last - first and drops fractions: measure 2 of 1 to 4 gives 33. A
// region of one measure has no steps and takes the mean, 62 for 100 and 25.
TEST(RemoveRate, RunsFromTheLeftToTheRightPercentage) {
    struct Case {
        int left, right, measure, first, last, rate;
    } const cases[] = {
        {100, 0, 1, 1, 5, 100}, {100, 0, 2, 1, 5, 75}, {100, 0, 3, 1, 5, 50},  {100, 0, 4, 1, 5, 25},
        {100, 0, 5, 1, 5, 0},   {0, 100, 2, 1, 4, 33}, {100, 25, 7, 7, 7, 62}, {30, 30, 3, 2, 9, 30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemoveRate(c.left, c.right, c.measure, c.first, c.last), c.rate)
            << c.left << " " << c.right << " measure " << c.measure;
}

} // namespace
