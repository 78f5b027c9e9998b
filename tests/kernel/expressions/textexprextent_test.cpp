// Text-expression extents: the text measured by the host, the definition's alignment and enclosure.
#include "textexprextent.h"

#include "fxgeneric.h"
#include "pdk_records_expressions.h"

#include "freshstore.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr unsigned int TAG_ENCLOSURE = MAKETAG('o', 't', 'D', 'e');

struct TextExprExtent : FreshStore {
    TTextExpressions2012 cache;
    EMeasureMetrics mm;

    // Definition 1 with the text, the alignment at +14 and the flags at +10 of a record of `size`.
    void Define(const char* text, int16_t alignment, uint16_t flags, int size = 38) {
        auto rec = std::make_unique<TTxtExprRec2012>();
        rec->number = 1;
        rec->size = size;
        rec->data = std::make_unique<uint8_t[]>(size_t(size));
        if (size >= 12) std::memcpy(rec->data.get() + 10, &flags, 2);
        if (size >= 16) std::memcpy(rec->data.get() + 14, &alignment, 2);
        rec->text = eu16string(text);
        cache.records.push_back(std::move(rec));
        cache.count = 1;
    }
};

TEST_F(TextExprExtent, MeasuredAlignedAndEnclosed) {
    EDTEnclosure enclosure;
    enclosure.width = 10, enclosure.height = 6;
    ASSERT_TRUE(fx_saveother(TAG_ENCLOSURE, 1, 0, &enclosure, sizeof enclosure));
    struct Case {
        int16_t alignment;
        uint16_t flags;
        int x, y, width, height;
    };
    const Case cases[] = {
        {0, 0, 100, 40, 40, 40},      {1, 0, 80, 40, 40, 40}, // centred
        {2, 0, 60, 40, 40, 40},                               // right
        {1, 0x800, 75, 37, 50, 46},                           // the enclosure around the centred box
        {0, 0x1000, 100, 40, 40, 40},                         // other flags draw no enclosure
    };
    for (const Case& c : cases) {
        cache.records.clear();
        Define("^font(Times)^size(10)ab", c.alignment, c.flags);
        int x = 100, y = 50, width = 0, height = 0;
        EXPECT_TRUE(MVGetTextExprExtent(cache, 1, mm, nullptr, height, width, x, y, false));
        EXPECT_EQ((std::vector<int>{x, y, width, height}), (std::vector<int>{c.x, c.y, c.width, c.height}))
            << c.alignment << " " << c.flags;
    }
}

TEST_F(TextExprExtent, MissingDefinitionsAndShortRecords) {
    int x = 100, y = 50, width = 7, height = 9;
    EXPECT_FALSE(MVGetTextExprExtent(cache, 1, mm, nullptr, height, width, x, y, false));
    EXPECT_EQ((std::vector<int>{x, y, width, height}), (std::vector<int>{100, 50, 0, 9}));

    // A record too short for the alignment and flags is read as left-aligned and not enclosed.
    Define("^font(Times)^size(10)ab", 2, 0x800, 8);
    x = 100, y = 50, width = 0, height = 0;
    EXPECT_TRUE(MVGetTextExprExtent(cache, 1, mm, nullptr, height, width, x, y, false));
    EXPECT_EQ((std::vector<int>{x, y, width, height}), (std::vector<int>{100, 40, 40, 40}));

    // Enclosed, but the enclosure record is missing: the aligned box stays.
    cache.records.clear();
    Define("^font(Times)^size(10)ab", 0, 0x800);
    TExtent out{1, 2, 3, 4}, in{5, 6, 7, 8};
    EXPECT_FALSE(MVHandleEnclosure(*cache.Get(0), out, in));
    EXPECT_EQ(out.x, 1);
    EXPECT_EQ(in.x, 5);
}

} // namespace
