// Text blocks, staff names, caret stripping and typed measure numbers of the companion library.
#include "hvx_texts.h"

#include "freshstore.h"
#include "fxgeneric.h"
#include "fxrecords.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

struct StripCase {
    const char* in;
    const char* out;
    const char* font;
    const char* size;
    const char* efx;
};

TEST(HvxStripCarets, RemovesCommandsAndCapturesLeadingArguments) {
    // Arguments are captured only while nothing visible has been kept. A doubled caret becomes one
    // caret, a newline becomes a space and a return vanishes, so "two\r\nthree" joins with a
    // single space. ^fontx is removed like other commands but is not taken for ^font.
    const StripCase cases[] = {
        {"^font(Times)abc", "abc", "Times", "", ""},
        {"^font(Times)^size(12)^efx(1)Vln", "Vln", "Times", "12", "1"},
        {"a^font(Times)bc", "abc", "", "", ""}, // after the first visible character: no capture
        {"5^^2", "5^2", "", "", ""},
        {"one\ntwo\r\nthree", "one two three", "", "", ""},
        {"\r^size(9)x", "x", "", "9", ""}, // a dropped return is not visible
        {"^fontx(Arial)y", "y", "", "", ""},
        {"tail^font(Ari", "tail", "", "", ""}, // unclosed command at the end
        {"^", "", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        char text[64], font[64] = {}, size[64] = {}, efx[64] = {};
        // The text is stripped in place, so each case needs a writable copy.
        std::strcpy(text, c.in);
        pHVX_StripCarets(text, font, size, efx);
        EXPECT_STREQ(text, c.out) << c.in;
        EXPECT_STREQ(font, c.font) << c.in;
        EXPECT_STREQ(size, c.size) << c.in;
        EXPECT_STREQ(efx, c.efx) << c.in;
    }
    char text[] = "^font(Times)abc";
    pHVX_StripCarets(text, nullptr, nullptr, nullptr);
    EXPECT_STREQ(text, "abc");
    pHVX_StripCarets(nullptr, nullptr, nullptr, nullptr);
}

// All 200 characters are skipped up to the closing bracket even though only HVX_CARET_ARG_MAX of
// them are stored; the extra byte of the buffer is for the terminator.
TEST(HvxStripCarets, ALongArgumentIsCutToItsOutput) {
    std::string text = "^font(" + std::string(200, 'F') + ")x";
    char font[HVX_CARET_ARG_MAX + 1] = {};
    pHVX_StripCarets(text.data(), font, nullptr, nullptr);
    // The string object still has its old size after the in-place strip, so the text is read up to
    // its terminator.
    EXPECT_EQ(std::string(text.c_str()), "x");
    EXPECT_EQ(std::string(font), std::string(HVX_CARET_ARG_MAX, 'F'));
}

struct HvxTexts : FreshStore {};

TEST_F(HvxTexts, BlocksKeepTheirTextAndNames) {
    EDTTextBlock2004 tb;
    // -1 in the raw text number and in the block number asks for new ones. The two are numbered
    // separately, so both come back as 1 in an empty store.
    tb.rawText = -1;
    short block = -1;
    char violin[] = "^font(Times)Violin";
    ASSERT_EQ(pHVX_SetTextBlock(block, tb, violin), 1);
    EXPECT_EQ(block, 1);
    EXPECT_EQ(tb.rawText, 1);
    EDTTextBlock2004 out;
    EXPECT_STREQ(pHVX_GetTextBlock(1, 0, &out), "^font(Times)Violin");
    EXPECT_EQ(out.rawText, 1);
    // A second argument of 1 strips the caret commands, and the block itself may be left out with
    // null.
    EXPECT_STREQ(pHVX_GetTextBlock(1, 1, nullptr), "Violin");
    // A stale value, so the 0 below shows that a missing block clears the caller's record.
    out.rawText = 0x5A5A;
    EXPECT_STREQ(pHVX_GetTextBlock(7, 1, &out), "");
    EXPECT_EQ(out.rawText, 0);

    short abbrev = -1;
    EDTTextBlock2004 tb2;
    tb2.rawText = -1;
    char vln[] = "Vln.";
    ASSERT_EQ(pHVX_SetTextBlock(abbrev, tb2, vln), 1);
    EDTStaffSpec2014 spec;
    // A staff holds block numbers, not text: the name is found through block 1 and its raw text,
    // and comes back without the font command.
    spec.fullName = 1;
    spec.abbrevName = abbrev;
    ASSERT_TRUE(fx_saveother(MAKETAG('S', 'O', 'I', 'S'), 1, 0, &spec, sizeof spec));
    EXPECT_STREQ(pHVX_GetInstName(1), "Violin");
    spec.fullName = 0; // no full name: the abbreviation
    ASSERT_TRUE(fx_saveother(MAKETAG('S', 'O', 'I', 'S'), 1, 0, &spec, sizeof spec));
    EXPECT_STREQ(pHVX_GetInstName(1), "Vln.");
    EXPECT_STREQ(pHVX_GetInstName(5), "");
}

// Reads a typed measure with or without "#". Text that is no plain number gives 0, and a number
// too large for int stops at INT_MAX instead of wrapping.
TEST_F(HvxTexts, MeasureNumbersFromText) {
    struct Case {
        const char* text;
        int measure;
    };
    for (const Case c :
         {Case{"#12", 12}, Case{"34", 34}, Case{"1:2", 0}, Case{"x", 0}, Case{"99999999999", INT_MAX}})
        EXPECT_EQ(pHVX_StringToMeasure(c.text), c.measure) << c.text;
    EXPECT_EQ(pHVX_StringToMeasure(nullptr), 0);
    // An all-zero region record is present but matches nothing, so "8" falls back to measure 8
    // itself.
    char region[350] = {};
    ASSERT_TRUE(fx_saveother(MAKETAG('S', 'O', 'M', 'N'), 1, 0, region, sizeof region));
    EXPECT_EQ(pHVX_StringToMeasure("8"), 8); // regions never match a display number
}

} // namespace
