// The host's table-driven text metrics and their kit call.
#include "metrics/textmetrics.h"

#include "store/kitcalls.h"
#include "store/store.h"

#include <gtest/gtest.h>

namespace {

// Only views the literal as the unit type the calls take; nothing is copied.
const uint16_t* U(const char16_t* s) {
    return reinterpret_cast<const uint16_t*>(s);
}

// Pins outlast a single call, so they are cleared after each test, or they would override the
// table in the next one.
struct TextMetrics : testing::Test {
    void SetUp() override { host::TheStore().Clear(); }
    void TearDown() override {
        host::metrics::ClearPinnedTextMetrics();
        host::RestoreAllCalls();
    }
};

TEST_F(TextMetrics, AdvanceFollowsTheCharacterTableSizeEffectsAndScale) {
    struct Case {
        const char16_t* text;
        EHostFont font;
        double scale;
        double advance; // second group
        double top, bottom;
    };
    // Size 10 gives an em of 40, and each advance is the sum of the widths times 40/1000: 1750
    // gives 70 for "Wi l", and 1444 x 1.1 gives 63.536 for the bold text. Top and bottom are three
    // quarters and one quarter of the em, whatever the letters, except that an empty text has no
    // height.
    const Case cases[] = {
        {u"a", {1, 10, 0}, 100, 20, 30, -10},            // 500/1000 em, 40 EVPU em
        {u"Wi l", {1, 10, 0}, 100, 70, 30, -10},         // 944 + 278 + 250 + 278
        {u"Wi l", {4, 10, 0}, 100, 96, 30, -10},         // Courier: 600 each
        {u"M0", {2, 10, FE_BOLD}, 100, 63.536, 30, -10}, // (944 + 500) x 1.1
        {u"a", {1, 10, 0}, 50, 10, 15, -5},              // half scale
        {u"\U0001D11E", {0, 10, 0}, 100, 24, 30, -10},   // one character of two units
        {u"\u00e9", {0, 10, 0}, 100, 24, 30, -10},
        {u"", {1, 10, 0}, 100, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ETextMetrics m;
        ASSERT_TRUE(FX_GetTextMetrics_UTF16(U(c.text), &c.font, &m, c.scale, FX_VERSION));
        SCOPED_TRACE(testing::Message() << "advance " << c.advance << " scale " << c.scale);
        EXPECT_DOUBLE_EQ(m.m[5], c.advance);
        EXPECT_DOUBLE_EQ(m.m[6], 0);
        EXPECT_DOUBLE_EQ(m.m[7], c.top);
        EXPECT_DOUBLE_EQ(m.m[8], c.advance);
        EXPECT_DOUBLE_EQ(m.m[9], c.bottom);
        // At half scale the second group holds 10 and the first 10 x 100 / 50 = 20.
        EXPECT_DOUBLE_EQ(m.m[0], c.advance * 100 / c.scale); // the first group at 100 %
    }
}

TEST_F(TextMetrics, PinnedRecordsWinForExactlyTheirTextAndFont) {
    ETextMetrics pinned;
    for (int i = 0; i < 10; ++i)
        pinned.m[i] = i + 0.5;
    host::metrics::PinTextMetrics(u"#", {0, 24, 0}, pinned);
    ETextMetrics m;
    const EHostFont same{0, 24, 0}, bigger{0, 25, 0};
    // The pinned record comes back as stored: 5.5 is not reduced by the scale of 75.
    ASSERT_TRUE(FX_GetTextMetrics_UTF16(U(u"#"), &same, &m, 75, FX_VERSION));
    EXPECT_DOUBLE_EQ(m.m[5], 5.5);
    ASSERT_TRUE(FX_GetTextMetrics_UTF16(U(u"#"), &bigger, &m, 100, FX_VERSION));
    // One size larger misses the pin and falls back to the table: an em of 100 times 600/1000 is
    // 60.
    EXPECT_DOUBLE_EQ(m.m[5], 60);
}

TEST_F(TextMetrics, BadArgumentsAreRefusedAndLeaveTheRecord) {
    const EHostFont f{1, 12, 0};
    ETextMetrics m;
    // A marker that shows whether a refused call wrote to the record.
    m.m[5] = 7;
    EXPECT_FALSE(FX_GetTextMetrics_UTF16(nullptr, &f, &m, 100, FX_VERSION));
    EXPECT_FALSE(FX_GetTextMetrics_UTF16(U(u"a"), nullptr, &m, 100, FX_VERSION));
    EXPECT_FALSE(FX_GetTextMetrics_UTF16(U(u"a"), &f, nullptr, 100, FX_VERSION));
    // The scale must be above zero; 0 and negative values are refused just like null pointers.
    EXPECT_FALSE(FX_GetTextMetrics_UTF16(U(u"a"), &f, &m, 0, FX_VERSION));
    EXPECT_FALSE(FX_GetTextMetrics_UTF16(U(u"a"), &f, &m, -5, FX_VERSION));
    EXPECT_DOUBLE_EQ(m.m[5], 7);
}

} // namespace
