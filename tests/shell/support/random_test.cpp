// The suite's random numbers: the fixed sequence from the load-time seed, and the range asked for.
#include <gtest/gtest.h>

#include "random.h"

namespace {

// Pins random to its exact sequence from seed 7486.0 and to results from 0 to n - 1; SeedGuard
// saves the shared RandomSeed before setting it and puts it back on leaving scope.
struct SeedGuard {
    double saved = RandomSeed;
    SeedGuard() { RandomSeed = 7486.0; }
    ~SeedGuard() { RandomSeed = saved; }
};

TEST(Random, EachLoadGivesTheSameSequence) {
    struct Case {
        int n;
        std::vector<int> first;
    };
    for (const Case& c : {Case{2, {0, 0, 0, 1, 0, 1}}, Case{101, {88, 22, 69, 20, 25, 27}}}) {
        // Each case needs its own guard, or the second would continue the first's sequence.
        SeedGuard fresh;
        std::vector<int> got;
        for (size_t i = 0; i < c.first.size(); ++i)
            got.push_back(random(c.n));
        EXPECT_EQ(got, c.first) << "n = " << c.n;
    }
}

TEST(Random, StaysInRangeAndNeverDividesByZero) {
    SeedGuard fresh;
    for (int i = 0; i < 2000; ++i) {
        const int v = random(101);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 100);
    }
    EXPECT_EQ(random(0), 0);
    EXPECT_EQ(random(-5), 0);
}

} // namespace
