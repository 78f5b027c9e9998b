// Durations split into a base value with dots and a remainder, and made back.
#include "hvx_edu.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

struct SplitCase {
    int duration;
    int base, level, dots, remainder;
};

// Each duration is split and then made back from the same descriptor, so the two calls must agree
// on it. Base and level name the same value, base = 16384 >> level: 1024 is level 4 and 32 is
// level 9. Below 32 there is no base, so 20 comes out as remainder alone.
TEST(HvxEdu, SplitsAndMakesBack) {
    // Dots are successive halves of the base, taken while they still fit: 3100 is 2048 + 1024 with
    // 28 left, since 512 is too much. 16383 takes 13 dots, from 4096 down to 1, and leaves
    // nothing.
    const SplitCase cases[] = {
        {1536, 1024, 4, 1, 0},  {20, 0, 0, 0, 20},      {0, 0, 0, 0, 0},        {32, 32, 9, 0, 0},
        {1792, 1024, 4, 2, 0},  {1100, 1024, 4, 0, 76}, {14336, 8192, 1, 2, 0}, {16383, 8192, 1, 13, 0},
        {3100, 2048, 3, 1, 28}, {8191, 4096, 2, 12, 0},
    };
    for (const auto& c : cases) {
        HVX_EDUDESCRIPTION d;
        // A field the split fails to write keeps this fill and shows up as a wrong value.
        std::memset(&d, 0x5A, sizeof d);
        ASSERT_EQ(pHVX_SplitEDU(c.duration, &d, sizeof d), HVX_OK) << c.duration;
        EXPECT_EQ(+d.base, c.base) << c.duration;
        EXPECT_EQ(+d.level, c.level) << c.duration;
        EXPECT_EQ(+d.dots, c.dots) << c.duration;
        EXPECT_EQ(+d.remainder, c.remainder) << c.duration;
        // -7 is a marker: a successful call has to write HVX_OK over it.
        short error = -7;
        EXPECT_EQ(pHVX_MakeEDU(&d, sizeof d, &error), c.duration);
        EXPECT_EQ(error, HVX_OK);
    }
}

TEST(HvxEdu, SplitRefusesWhatItCannotDescribe) {
    HVX_EDUDESCRIPTION d{};
    EXPECT_EQ(pHVX_SplitEDU(16384, &d, sizeof d), HVX_OUT_OF_RANGE);
    EXPECT_EQ(pHVX_SplitEDU(-1, &d, sizeof d), HVX_OUT_OF_RANGE);
    EXPECT_EQ(pHVX_SplitEDU(1024, nullptr, sizeof d), HVX_NULL_POINTER);
    EXPECT_EQ(pHVX_SplitEDU(1024, &d, 8), HVX_WRONG_SIZE);
}

struct MakeCase {
    HVX_EDUDESCRIPTION in;
    int size;
    int result;
    short error;
};

TEST(HvxEdu, MakeTakesTheLevelWhenNoBaseAndRefusesBadDescriptions) {
    // With base 0 the level supplies the base: level 3 gives 2048, and one dot adds 1024. The
    // range of levels ends at 9, so 10 is refused, as is -1.
    const MakeCase cases[] = {
        {{0, 3, 1, 10}, 12, 2048 + 1024 + 10, HVX_OK}, // base from the level
        {{0, 0, 0, 25}, 12, 25, HVX_OK},               // the remainder alone
        {{0, 10, 0, 0}, 12, 0, HVX_INVALID_DURATION},
        {{0, -1, 0, 0}, 12, 0, HVX_INVALID_DURATION},
        {{100, 0, 0, 0}, 12, 0, HVX_INVALID_DURATION}, // not a power of two
        {{16384, 0, 0, 0}, 12, 0, HVX_INVALID_DURATION},
        {{32, 0, 20, 0}, 12, 32 + 16 + 8 + 4 + 2 + 1, HVX_OK}, // dots stop when the halves run out
        {{1024, 0, 0, 0}, 10, 0, HVX_WRONG_SIZE},
        {{8192, 0, 1, INT_MAX}, 12, 0, HVX_INVALID_DURATION}, // the sum would overflow
    };
    for (const auto& c : cases) {
        short error = -7;
        EXPECT_EQ(pHVX_MakeEDU(&c.in, c.size, &error), c.result) << c.in.base << "/" << c.in.level;
        EXPECT_EQ(error, c.error) << c.in.base << "/" << c.in.level;
    }
    short error = 0;
    EXPECT_EQ(pHVX_MakeEDU(nullptr, 12, &error), 0);
    EXPECT_EQ(error, HVX_NULL_POINTER);
    HVX_EDUDESCRIPTION d{1024, 0, 0, 0};
    EXPECT_EQ(pHVX_MakeEDU(&d, 12, nullptr), 1024); // no error pointer
}

} // namespace
