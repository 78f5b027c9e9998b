/*
 * Checks a cache of text expression records in two ways: filled by hand, to see what a lookup
 * gives inside and outside its range, and loaded from definitions made in a score. Positions count
 * from 0 and definition numbers from 1, so position 1 holds number 2. The second test also drives
 * the catalogue TE, whose lazy load must keep its records while nothing changed and read them
 * again once a definition was added.
 */
#include <gtest/gtest.h>

#include <memory>

#include "../score/scorefixture.h"
#include "ttextexpressions.h"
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
    // The count is a field apart from the vector, so a cache filled by hand must set it too.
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
    // Position 2 is below the count of 3, but only positions 0 and 1 have records, so a check
    // against the count alone would read past the vector.
    EXPECT_EQ(cache.Get(2)->number, 0);
}

using TextExpressionLoads = ScoreTest;

TEST_F(TextExpressionLoads, TheCacheReadsEveryDefinitionWithItsTextAndTheCatalogueOnlyWhenItChanged) {
    TextExpressions.records.clear();
    TextExpressions.loaded = false;
    ASSERT_EQ(TE.GetDy(AnsiString("dolce"), "Times", 12, 0, 0, 0, 0, 0), 1);
    ASSERT_EQ(TE.GetDy(AnsiString("rit."), "Times", 12, 0, 0, 0, 0, 0), 2);

    TTextExpressions2012 cache;
    EXPECT_EQ(cache.Load(), 2);
    EXPECT_EQ(cache.Get(1)->number, 2);
    EXPECT_NE(cache.Get(1)->text.AnsiPos(eu16string("rit.")), 0) << "the text keeps its font commands";
    ASSERT_NE(cache.Get(0)->Record(), nullptr);
    EXPECT_FALSE(cache.mustLoad);

    TE.Load();
    // This edit exists only in memory, so it serves as a marker: a reload would bring back
    // "dolce".
    TE.records[0]->text = eu16string("marked");
    TE.LazyLoad(); // nothing changed: the catalogue stays as it is
    EXPECT_EQ(TE.Get(0)->text, eu16string("marked"));
    ASSERT_EQ(TE.GetDy(AnsiString("a tempo"), "Times", 12, 0, 0, 0, 0, 0), 3);
    TE.records.pop_back(); // the catalogue as it was before the new definition
    // Two records now stand against three definitions, which makes the lazy load read them all
    // again and wipes out the marker.
    TE.LazyLoad();
    EXPECT_EQ(TE.Count(), 3);
    EXPECT_EQ(TE.Get(0)->text, eu16string("dolce"));
    EXPECT_EQ(cache.Load(), 3) << "loading again replaces what the cache held";
    TextExpressions.records.clear();
}

} // namespace
