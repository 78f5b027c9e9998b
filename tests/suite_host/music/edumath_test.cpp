// Duration arithmetic on EDU values.
#include <gtest/gtest.h>

#include "edumath.h"

namespace {

// IntLog2 is asked only about positive values here, while DotsBase and CountDots must also answer
// 0 for zero and negative ones. The dot count follows the set bits below the highest, adjacent or
// not: 1280 is 1024 + 256 and gives 1, and 4095 has twelve bits set and gives 11.
TEST(EduMath, PowersAndDots) {
    struct Case {
        int d, log2, base, dots;
    };
    const Case cases[] = {
        {1, 0, 1, 0},        {1024, 10, 1024, 0},  {1536, 10, 1024, 1},
        {1792, 10, 1024, 2}, {1280, 10, 1024, 1},  {3072, 11, 2048, 1},
        {3584, 11, 2048, 2}, {4095, 11, 2048, 11}, {1 << 30, 30, 1 << 30, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        EXPECT_EQ(IntLog2(c.d), c.log2);
        EXPECT_EQ(DotsBase(c.d), c.base);
        EXPECT_EQ(CountDots(c.d), c.dots);
    }
    EXPECT_EQ(DotsBase(0), 0);
    EXPECT_EQ(DotsBase(-5), 0);
    EXPECT_EQ(CountDots(0), 0);
    EXPECT_EQ(CountDots(-1024), 0);
}

// For d above 0, den is the largest power of two that divides d, capped at 2048, and num * den
// gives d back: 2560 is 5 * 512, but 4096 is 2 * 2048. Zero gives 0 over 1, so den stays usable as
// a divisor.
TEST(EduMath, CalcNumDen) {
    struct Case {
        int d, num, den, base;
    };
    const Case cases[] = {
        {6144, 3, 2048, 4096}, {4096, 2, 2048, 4096}, {2560, 5, 512, 2048}, {1024, 1, 1024, 1024},
        {1536, 3, 512, 1024},  {341, 341, 1, 256},    {0, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        int num = -1, den = -1;
        EXPECT_EQ(CalcNumDen(c.d, num, den), c.base);
        EXPECT_EQ(num, c.num);
        EXPECT_EQ(den, c.den);
    }
}

TEST(EduMath, FindTimeSignature) {
    struct Case {
        int total;
        short beatDurIn, beats, beatDur;
    };
    const Case cases[] = {
        {4096, 1024, 4, 1024}, // 4/4 stays
        {3072, 1536, 2, 1536}, // 6/8 stays
        {3584, 1024, 7, 512},  // 7/8 from a quarter
        {2560, 1536, 5, 512},  // dotted beat falls to its base, then halves
        {1000, 1024, 125, 8},  // halves down to what divides
        {4096, 0, 0, 0},       // no beat: no loop
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " in " << c.beatDurIn);
        // beatDur is both input and result. beats starts at -1, so the row without a beat passes
        // only if 0 is really written.
        short beats = -1, beatDur = c.beatDurIn;
        FindTimeSignature(c.total, beats, beatDur);
        EXPECT_EQ(beats, c.beats);
        EXPECT_EQ(beatDur, c.beatDur);
    }
}

} // namespace
