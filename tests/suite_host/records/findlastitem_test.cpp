// The last record of a tag, tag names and integer vectors.
#include "freshstore.h"

#include "findlastitem.h"

namespace {

using FindLastItemTest = FreshStore;

TEST_F(FindLastItemTest, GallopsAndWalksToTheLastRecord) {
    constexpr EXTAG tag = MAKETAG('O', '\x08', 'S', 'x');
    struct Case {
        const char* name;
        std::vector<uint16_t> cmpers;
        short stride;
        int first, last;
    };
    // Steps of 30 from 1 reach 1, 31, 61 and 91, so 95 is found only if smaller steps follow the
    // big ones.
    std::vector<uint16_t> dense;
    for (uint16_t c = 1; c <= 95; ++c)
        dense.push_back(c);
    // A missing first record gives 0 even though 2 and 3 exist. From 65530 a step of 30 would pass
    // 65535, the largest 16-bit cmper, and a stride of 0 must not loop forever.
    const Case cases[] = {
        {"dense run", dense, 30, 1, 95},
        {"gaps jumped by the next-record step", {1, 2, 40, 41, 200}, 30, 1, 200},
        {"first missing", {2, 3}, 30, 1, 0},
        {"near the top of the range", {65530, 65534}, 30, 65530, 65534},
        {"stride 0 still ends", {1, 5, 9}, 0, 1, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        for (uint16_t cmper : c.cmpers)
            ASSERT_TRUE(SaveBytes(tag, OtherKey(cmper, 0), std::vector<uint8_t>(4, 1)));
        uint8_t buffer[4];
        EXPECT_EQ(FindLastItem(tag, sizeof buffer, c.stride, buffer, c.first), c.last);
        // Size 0 with a null buffer asks only for the number, which must match the call that also
        // loads data.
        EXPECT_EQ(FindLastItem(tag, 0, c.stride, nullptr, c.first), c.last);
    }
}

TEST(TagToString, HostByteOrder) {
    // The two halves of the tag change places while the letters inside each half keep their order:
    // abcd reads cdab.
    EXPECT_STREQ(TagToString(int(MAKETAG('S', 'O', 'M', 'S'))), "MSSO");
    EXPECT_STREQ(TagToString(int(MAKETAG('a', 'b', 'c', 'd'))), "cdab");
}

TEST(IntVectors, SortAndSearch) {
    std::vector<int> v{5, -2, 9, 0};
    SortIntVector(v);
    EXPECT_EQ(v, (std::vector<int>{-2, 0, 5, 9}));
    EXPECT_TRUE(IntVectorContains(v, 9));
    EXPECT_FALSE(IntVectorContains(v, 1));
}

} // namespace
