// The host's font table and its caret parser.
#include "fonts/fonts.h"

#include "edits/edits.h"

#include "store/kitcalls.h"
#include "store/store.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const uint16_t* U(const char16_t* s) {
    return reinterpret_cast<const uint16_t*>(s);
}

struct Fonts : testing::Test {
    void SetUp() override { host::TheStore().Clear(); }
    void TearDown() override { host::RestoreAllCalls(); }
};

TEST_F(Fonts, NamesAndNumbersOfStandardAndDocumentFonts) {
    EXPECT_EQ(FX_FontNameToNum_UTF16(U(u"Times"), FX_VERSION), 1);
    EXPECT_EQ(host::fonts::FontNumber(u"times"), 0); // exact names only
    host::fonts::SetFontName(1, u"Garamond");        // renames: Times is gone
    host::fonts::SetFontName(40, u"Bravura");
    EXPECT_EQ(host::fonts::FontNumber(u"Times"), 0);
    EXPECT_EQ(FX_FontNameToNum_UTF16(U(u"Bravura"), FX_VERSION), 40);

    uint16_t name[8] = {};
    ASSERT_TRUE(FX_FontNumToName_UTF16(40, name, 8, FX_VERSION));
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(name)), u"Bravura");
    EXPECT_FALSE(FX_FontNumToName_UTF16(40, name, 7, FX_VERSION)); // no room for the zero
    EXPECT_FALSE(FX_FontNumToName_UTF16(41, name, 8, FX_VERSION));
}

// A name the table lacks joins it under the lowest free number, as a record of the document that
// an undo edit rolled back takes away again; names the table holds, font 0 and bad names add none.
TEST_F(Fonts, ANameTheDocumentLacksJoinsItsFontTable) {
    host::fonts::SetFontName(8, u"Bravura"); // 7 is free, below it every standard font
    host::StartUndoEdit("text");
    EXPECT_EQ(FX_FontNameToNum_UTF16(U(u"EngraverTextT"), FX_VERSION), 7);
    EXPECT_EQ(FX_FontNameToNum_UTF16(U(u"Petrucci"), FX_VERSION), 9);
    EXPECT_EQ(FX_FontNameToNum_UTF16(U(u"EngraverTextT"), FX_VERSION), 7) << "entered once";
    EXPECT_EQ(host::fonts::FontName(7), u"EngraverTextT");
    ASSERT_TRUE(host::CancelUndoEdit());
    EXPECT_EQ(host::fonts::FontName(7), u"");
    EXPECT_EQ(host::fonts::FontName(9), u"");

    const std::u16string tooLong(host::fonts::kLongestFontName + 1, u'x');
    for (const char16_t* name : {u"Maestro", u"Bravura", u"", tooLong.c_str()})
        FX_FontNameToNum_UTF16(U(name), FX_VERSION);
    EXPECT_EQ(host::TheStore().Records(host::fonts::TAG_FONT_NAME).size(), 1u);
    EXPECT_EQ(FX_FontNameToNum_UTF16(U(u"Maestro"), FX_VERSION), 0);
    EXPECT_EQ(FX_FontNameToNum_UTF16(U(tooLong.c_str()), FX_VERSION), 0);

    // A table with no number left below 256 (where records keep a font) enters nothing.
    for (int n = 1; n <= 0xFF; ++n) {
        const std::string name = "F" + std::to_string(n);
        host::fonts::SetFontName(n, std::u16string(name.begin(), name.end()));
    }
    EXPECT_EQ(FX_FontNameToNum_UTF16(U(u"Another"), FX_VERSION), 0);
    EXPECT_EQ(host::fonts::FontName(256), u"");
}

TEST_F(Fonts, TheParserReadsOneCommandAndMovesOn) {
    struct Case {
        const char16_t* text;
        size_t consumed;
        EHostFont style; // after the command, from zeros
    };
    const Case cases[] = {
        {u"^font(Arial)x", 12, {2, 0, 0}},
        {u"^font(Arial,8192)x", 17, {2, 0, 0}},
        {u"^size(14)^nfx(3)", 9, {0, 14, 0}},
        {u"^nfx(258)", 9, {0, 0, 258}},
        {u"^efx(1)", 7, {0, 0, 1}},
        {u"^flat()B", 7, {0, 0, 0}},
        {u"^value", 6, {0, 0, 0}},   // no argument: after the word
        {u"^size(12", 8, {0, 0, 0}}, // no ')': the end, style untouched
        {u"^^x", 2, {0, 0, 0}},      // a caret character
        {u"^", 1, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        ETextStyle style;
        const uint16_t* p = FX_ParseCaretCommand_UTF16(U(c.text), 0, 0, &style, FX_VERSION);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(size_t(p - U(c.text)), c.consumed) << std::string(c.text, c.text + 6);
        EXPECT_EQ(style.font.font, c.style.font);
        EXPECT_EQ(style.font.size, c.style.size);
        EXPECT_EQ(style.font.effects, c.style.effects);
    }
    ETextStyle style;
    EXPECT_EQ(FX_ParseCaretCommand_UTF16(U(u"x^size(3)"), 0, 0, &style, FX_VERSION), nullptr);
    const char* text = "^size(9)A";
    EXPECT_EQ(FX_ParseCaretCommand(text, 0, 0, &style, 0x10000000), text + 8);
    EXPECT_EQ(style.font.size, 9);
}

} // namespace
