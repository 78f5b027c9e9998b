// Character widths and text extents through the host's metrics and the per-character estimate,
// and enclosures grown around a measured text.
#include "textextent.h"

#include "fxgeneric.h"
#include "pdk_records_expressions.h"

#include "fonts/fonts.h"
#include "freshstore.h"
#include "metrics/textmetrics.h"

#include <gtest/gtest.h>

namespace {

// Measures characters and texts two ways: 8-bit strings use a per-character estimate from fixed
// tables, UTF-16 strings ask the host for metrics. Extents are boxes with x, y, width and height,
// where y is the bottom edge and grows upward; measuring yields an ink box and an advance box.
// Caret-formatted texts are split into runs whose widths add up, and an enclosure record can then
// enlarge the result. Font names and pinned metrics are shared state, so the fixture sets the
// names after the base set-up and drops the pins before the base tear-down.
constexpr unsigned int TAG_ENCLOSURE = MAKETAG('o', 't', 'D', 'e');

struct TextExtent : FreshStore {
    void SetUp() override {
        FreshStore::SetUp();
        host::fonts::SetFontName(40, u"Petrucci");
        host::fonts::SetFontName(41, u"Maestro Wide");
        host::fonts::SetFontName(42, u"petrucci sans");
    }
    void TearDown() override {
        host::metrics::ClearPinnedTextMetrics();
        FreshStore::TearDown();
    }
    // Scaling is in hundredths of a percent: 10000 is full size, 5000 half.
    EMeasureMetrics Metrics(int scaling) {
        EMeasureMetrics mm;
        mm.staffScaling = scaling;
        return mm;
    }
};

// Comparing text such as "10,94 41x39" shows the whole box when a check fails, not just one field.
std::string Show(const TExtent& e) {
    return std::to_string(e.x) + "," + std::to_string(e.y) + " " + std::to_string(e.width) + "x" +
           std::to_string(e.height);
}

TEST_F(TextExtent, CharacterWidthsFromTheFixedTableOrTheHost) {
    struct Case {
        unsigned int ch;
        int font, size;
        // The two differ only for fonts 41 and 42, whose names merely contain a music font's name.
        // Table widths are for size 24 and cut after scaling, so 'b' in font 40 is 21 wide at 24,
        // and in font 0 it is 10 at 12.
        int width, oldWidth; // MVGetCharWidth, OldGetCharWidth
    };
    const Case cases[] = {
        {'#', 0, 24, 23, 23}, // Maestro
        {'#', 1, 12, 13, 13}, // any other font: 27 x 12 / 24
        {'b', 0, 12, 10, 10},  {'b', 40, 24, 21, 21}, {'n', 40, 48, 36, 36},
        {'b', 41, 24, 23, 20}, // only the old form finds the music font by a part of its name
        {'n', 42, 24, 20, 18}, // ... upper-cased
        {'A', 1, 10, 27, 27},  // host advance 26.68, rounded
        {'i', 1, 10, 11, 11},  // 11.12
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << char(c.ch) << " font " << c.font << " size " << c.size);
        EXPECT_EQ(MVGetCharWidth(c.ch, c.font, c.size), c.width);
        EXPECT_EQ(OldGetCharWidth(char(c.ch), c.font, c.size), c.oldWidth);
    }
    ETextMetrics pinned;
    // A decoy: the first group's advance would give 99, whereas 7.5 from the second rounds to 8.
    pinned.m[0] = 99;
    pinned.m[5] = 7.5; // the second group's advance is the width
    host::metrics::PinTextMetrics(u"x", {1, 12, 0}, pinned);
    EXPECT_EQ(MVGetCharWidth('x', 1, 12), 8);
    FXHost_Withdraw("FX_GetTextMetrics_UTF16", true);
    // Without the host call the width is 0, even for a character with pinned metrics.
    EXPECT_EQ(MVGetCharWidth('x', 1, 12), 0);
}

TEST_F(TextExtent, PerCharacterEstimate) {
    struct Case {
        unsigned int ch;
        int font, size, scaling;
        // The staff scaling counts only when this is set. At 5000 the 28x39 of 'a' becomes 14x19,
        // and its drop below the baseline shrinks from 6 to 3, giving y 97 instead of 94.
        bool scaled;
        TExtent ink; // from {0, 100, 0, 0}
    };
    const Case cases[] = {
        {'a', 1, 12, 10000, false, {0, 94, 28, 39}},
        {'a', 1, 12, 5000, true, {0, 97, 14, 19}},
        {'a', 1, 12, 5000, false, {0, 94, 28, 39}},
        {'a', 1, 12, 0, true, {0, 94, 28, 39}}, // no scaling reported: 100 %
        {'&', 0, 24, 10000, false, {0, 44, 67, 163}},
        {230, 0, 24, 10000, false, {0, 100, 67, 75}},
        {'#', 0, 12, 10000, false, {0, 94, 13, 39}},
        {'V', 1, 24, 10000, false, {0, 88, 75, 78}}, // the font-0 table is for font 0 only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << char(c.ch) << " font " << c.font << " size " << c.size);
        // The different x values show that the box takes the ink's width and height but keeps its
        // own origin.
        TExtent ink{0, 100, 0, 0}, box{3, 100, 0, 0};
        MVGetTextExtent(Metrics(c.scaling), c.ch, c.font, c.size, 0, ink, box, c.scaled);
        EXPECT_EQ(Show(ink), Show(c.ink));
        EXPECT_EQ(Show(box), Show(TExtent{3, 100, c.ink.width, c.ink.height}));
    }
}

TEST_F(TextExtent, RunsAddWidthsAndSpanTheLowestBottomToTheHighestTop) {
    TExtent ink{10, 100, 0, 0}, box = ink;
    MVGetTextExtent(Metrics(10000), AnsiString("ab"), 1, 12, 0, ink, box, false);
    // At size 12 'a' is 28 wide and 'b' 13, together 41. The ink's y moves to the lowest bottom,
    // 94, while the box stays at 100.
    EXPECT_EQ(Show(ink), "10,94 41x39");
    EXPECT_EQ(Show(box), "10,100 41x39");

    TExtent empty{10, 100, 0, 5}, emptyBox = empty;
    MVGetTextExtent(Metrics(10000), AnsiString(""), 1, 12, 0, empty, emptyBox, false);
    // With no characters the width is 0 and the height passed in, 5, is left alone.
    EXPECT_EQ(Show(empty), "10,100 0x5");

    // Through the host: the ink and the advance box at the box's origin, united.
    struct Case {
        int scaling;
        bool scaled;
        const char* ink;
        const char* box;
    };
    const Case cases[] = {
        {10000, false, "0,0 45x40", "5,0 40x40"},
        {5000, true, "0,0 25x25", "5,5 20x20"},
    };
    for (const Case& c : cases) {
        // Unscaled, the box drops 10 below its baseline at 10 and is 40 wide, covering x 5 to 45;
        // united with the ink's origin at 0 that makes 45. At half size it covers 5 to 25, hence
        // 25x25.
        TExtent i{0, 0, 0, 0}, b{5, 10, 0, 0};
        EXPECT_TRUE(MVGetTextExtent(Metrics(c.scaling), eu16string("ab"), 1, 10, 0, i, b, c.scaled));
        EXPECT_EQ(Show(i), c.ink);
        EXPECT_EQ(Show(b), c.box);
    }
    FXHost_Withdraw("FX_GetTextMetrics_UTF16", true);
    TExtent i{0, 0, 0, 0}, b = i;
    EXPECT_FALSE(MVGetTextExtent(Metrics(10000), eu16string("ab"), 1, 10, 0, i, b, false));
}

TEST_F(TextExtent, CaretFormattedTextsAreMeasuredRunByRun) {
    TExtent ink{0, 0, 0, 0}, box = ink;
    // "ab" at size 10 is 40 wide and spans -10 to 30; W at size 20 adds 75 and spans -20 to 60.
    // Together that is 115 wide and 80 high, starting at -20.
    EXPECT_TRUE(
        MVGetTextExtent(Metrics(10000), eu16string("^font(Times)^size(10)ab^size(20)W"), ink, box, 0, false));
    // Both runs stand on the same baseline.
    EXPECT_EQ(Show(ink), "0,-20 115x80");
    EXPECT_EQ(Show(box), "0,-20 115x80");

    struct Case {
        const char* text;
        int width;
    };
    const Case host[] = {
        {"^font(Times)^size(10)a", 20},
        {"^size(10)^font(Times)^nfx(1)a", 22}, // bold
        {"^size(10)^fontTxt(Times,8192)^nfx(x)a", 20},
    };
    // The second argument of a font command does not change the width, and an effects value that
    // is no number, as in ^nfx(x), measures as plain.
    for (const Case& c : host) {
        TExtent i{0, 0, 0, 0}, b = i;
        MVGetTextExtent(Metrics(10000), eu16string(c.text), i, b, 0, false);
        EXPECT_EQ(i.width, c.width) << c.text;
    }
    const Case estimate[] = {
        {"^font(Petrucci)^size(24)b", 24},
        {"^font(Font0)^size(24)b", 23},
        {"^fontMus(Nowhere)^size(24)b", 27}, // joins the document's fonts: a text font
        {"^fontNum(Times,8192)^size(24)b", 27},
        {"^size(24)^font(Times)x^b", 150}, // a caret that starts no command is text
        {"^size(24)^font(Times)x^a)b(", 56 + 67 + 56 + 37 + 27 + 37}, // ")" before "(": text too
    };
    // The width of 'b' at size 24 tells which font was recognised: 24 for Petrucci, 23 for font 0,
    // 27 for a text font. In "x^b" the caret is measured as a character: 56 + 67 + 27 = 150.
    for (const Case& c : estimate) {
        TExtent i{0, 0, 0, 0}, b = i;
        EXPECT_TRUE(MVGetTextExtent(Metrics(10000), AnsiString(c.text), i, b, 0, false));
        EXPECT_EQ(i.width, c.width) << c.text;
    }
}

TEST_F(TextExtent, MetricsBoxesAndUnions) {
    ETextMetrics m;
    // Two groups of five: advance, left, top, right, bottom. Fractions are cut toward zero, so
    // -1.5 becomes -1 and -5.9 becomes -5; the first box is then 30 + 1 wide and 20 + 5 high.
    const double values[10] = {10.9, -1.5, 20.7, 30.2, -5.9, 100.9, 2.9, 50.5, 80.1, -10.9};
    for (int i = 0; i < 10; ++i)
        m.m[i] = values[i];
    struct Case {
        bool advanceOnly, second;
        const char* box;
    };
    const Case cases[] = {
        {false, false, "-1,-5 31x25"},
        {true, false, "0,-5 10x25"},
        {false, true, "2,-10 78x60"},
        {true, true, "0,-10 100x60"},
    };
    for (const Case& c : cases) {
        // Non-zero start values show that the box is overwritten, not added to.
        TExtent e{7, 7, 7, 7};
        ETextMetricsToTExtent(m, e, c.advanceOnly, c.second);
        EXPECT_EQ(Show(e), c.box);
    }
    TExtent a{0, 0, 10, 10}, b{5, -5, 10, 10};
    // The result goes into one of the inputs, so the union must not overwrite a field it still has
    // to read. In x, 0 to 10 and 5 to 15 give 0 to 15.
    UnionTextExtent(a, b, a);
    EXPECT_EQ(Show(a), "0,-5 15x15");
    OffsetTextExtent(a, -3, 4);
    EXPECT_EQ(Show(a), "-3,-1 15x15");
}

TEST_F(TextExtent, EnclosuresGrowTheBox) {
    struct Case {
        uint16_t flags;
        int16_t xAdd, yAdd, width, height;
        const char* grown; // from 10,20 40x10
    };
    const Case cases[] = {
        {0, 2, -3, 8, 6, "8,14 48x16"},      {0x1000, 0, 0, 10, 4, "5,18 50x14"}, // width at least the height
        {0x4000, 0, 0, 10, 4, "5,15 50x20"},                                      // square
        {0x800, 0, 0, -8, -6, "26,22 8x6"},                                       // around the centre point
        {0x4800, 0, 0, -8, 6, "27,22 6x6"},
    };
    // Growth is split evenly between both sides, then shifted: 40 + 8 is 48 wide, and x is 10 - 4
    // + 2 = 8. With 0x4000 the larger of the two values serves for both directions, so 10 and 4
    // make the height 10 + 10 = 20. With 0x800 the text's size is ignored and the box is centred
    // on its middle, 30,25: 8x6 begins at 26,22.
    for (const Case& c : cases) {
        EDTEnclosure rec;
        rec.xAdd = c.xAdd, rec.yAdd = c.yAdd, rec.width = c.width, rec.height = c.height, rec.flags = c.flags;
        ASSERT_TRUE(fx_saveother(TAG_ENCLOSURE, 3, 0, &rec, sizeof rec));
        TExtent in{10, 20, 40, 10}, out;
        EXPECT_TRUE(MVHandleEnclosure(TAG_ENCLOSURE, 3, out, in));
        // The grown box is written to the input as well as to the output, so a caller that still
        // needs the original must copy it first.
        EXPECT_EQ(Show(in), c.grown) << c.flags;
        EXPECT_EQ(Show(out), c.grown);
    }
    TExtent in{10, 20, 40, 10}, out{1, 2, 3, 4};
    // No enclosure is stored under 4, so the call returns false and leaves both boxes as they
    // were.
    EXPECT_FALSE(MVHandleEnclosure(TAG_ENCLOSURE, 4, out, in));
    EXPECT_EQ(Show(in), "10,20 40x10");
    EXPECT_EQ(Show(out), "1,2 3x4");
}

} // namespace
