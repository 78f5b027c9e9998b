// The laissez-vibrer characters' bases by notated duration.
#include <gtest/gtest.h>

#include "laisservibrer.h"

namespace {

// Checks that the base character changes exactly at 2048 and at 4096, so a duration of 2047 still
// gets the lower value.
TEST(LaisserVibrerBase, ChangesAtTheHalfAndTheWholeNote) {
    const int cases[][2] = {{256, 65411},  {1536, 65411}, {2047, 65411}, {2048, 65422},
                            {3072, 65422}, {4096, 65431}, {6144, 65431}};
    for (const auto& c : cases)
        EXPECT_EQ(LaisserVibrerBase(c[0]), c[1]) << c[0];
}

} // namespace
