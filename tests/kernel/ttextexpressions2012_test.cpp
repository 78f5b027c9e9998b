#include <gtest/gtest.h>

#include <memory>

#include "ttextexpressions2012.h"

namespace {

TEST(TextExpressions2012, PositionsOutsideTheCacheGiveTheEmptyRecord) {
    TTextExpressions2012 cache;
    for (int n = 1; n <= 2; ++n) {
        auto rec = std::make_unique<TTxtExprRec2012>();
        rec->number = uint16_t(n);
        rec->size = 38;
        rec->data = std::make_unique<uint8_t[]>(38);
        cache.records.push_back(std::move(rec));
    }
    cache.count = 2;

    struct Case {
        int index;
        int number; // 0 = the empty record
    } cases[] = {{0, 1}, {1, 2}, {-1, 0}, {2, 0}, {100000, 0}, {-2147483647 - 1, 0}};
    for (const Case& c : cases) {
        const TTxtExprRec2012* rec = cache.Get(c.index);
        ASSERT_NE(rec, nullptr) << c.index;
        EXPECT_EQ(rec->number, c.number) << c.index;
        EXPECT_EQ(rec->Record() == nullptr, c.number == 0) << c.index;
    }
    EXPECT_EQ(cache.Get(-1), cache.Get(5)); // one empty record for all

    // A count that runs ahead of the records still answers the empty record.
    cache.count = 3;
    EXPECT_EQ(cache.Get(2)->number, 0);
}

} // namespace
