// The host text objects in both forms: the caret-command rules on their texts, fonts through the
// host's parser, and raw texts read, created and replaced in the host's store.
#include "cutextobject.h"

#include "ctextobject.h"
#include "cexpressiontext.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "textblock.h"

#include "fonts/fonts.h"
#include "store/store.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

extern "C" int FXHost_Withdraw(const char* name, bool withdrawn);

namespace {

std::u16string Units(const unsigned short* s) {
    return s ? std::u16string(reinterpret_cast<const char16_t*>(s)) : u"<null>";
}
const unsigned short* U(const char16_t* s) {
    return reinterpret_cast<const unsigned short*>(s);
}
std::string Narrow(const char16_t* s) {
    return std::string(s, s + std::char_traits<char16_t>::length(s));
}
template <class Ch> std::u16string Take(Ch* s) { // frees a returned array
    std::unique_ptr<Ch[]> owned(s);
    if (!s) return u"<null>";
    std::u16string out;
    for (size_t i = 0; s[i] != 0; ++i)
        out.push_back(char16_t(static_cast<std::make_unsigned_t<Ch>>(s[i])));
    return out;
}

struct TextObjects : testing::Test {
    void SetUp() override { host::TheStore().Clear(); }
    void TearDown() override { FXHost_Withdraw("FX_ParseCaretCommand_UTF16", false); }
    // A 2004 text block holding the text; its number.
    short Block(const char16_t* text) {
        EDTTextBlock2004 tb;
        tb.rawText = -1;
        short block = -1;
        EXPECT_TRUE(fx_puttextblock2004(block, tb, U(text), TAG_RAWTEXT_BLOCK));
        return block;
    }
};

TEST_F(TextObjects, PlainTextsAndTextsWithoutFontCommandsInBothForms) {
    struct Case {
        const char16_t* text;
        const char16_t* plain;
        const char16_t* noFont;
    };
    const Case cases[] = {
        {u"^font(Times)^size(12)Allegro", u"Allegro", u"Allegro"},
        {u"B^flat()", u"Bb", u"B^flat()"},
        {u"F^sharp()", u"F", u"F^sharp()"},
        {u"a^b c", u"a^b c", u"a^b c"},
        {u"^font(Times)^size(12)^nfx(0)^flat()x", u"bx", u"^flat()x"},
        {u"^efx(1)a^size(3", u"a^size(3", u"a^size(3"}, // an incomplete command stays
        {u"^size(3)a^b ^size(4)c", u"ac", u"a^b c"},    // the next open character counts
        {u"", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        CUTextObject u;
        u.SetText(U(c.text));
        EXPECT_EQ(Take(u.GetPlainText()), c.plain);
        EXPECT_EQ(Take(u.GetTextNoFontInfo()), c.noFont);
        EXPECT_EQ(Take(u.GetRawText()), c.text);
        CTextObject a;
        a.SetText(Narrow(c.text).c_str());
        EXPECT_EQ(Take(a.GetPlainText()), c.plain);
        EXPECT_EQ(Take(a.GetTextNoFontInfo()), c.noFont);
    }
    CUTextObject none;
    EXPECT_EQ(none.GetPlainText(), nullptr);
    EXPECT_EQ(none.GetRawText(), nullptr);
}

TEST_F(TextObjects, FontCommandsAreReadByTheHostsParserAndWrittenAnew) {
    host::fonts::SetFontName(7, u"Garamond");
    CUTextObject u;
    u.SetText(U(u"^font(Arial)^size(10)x^font(Garamond)^size(9)^nfx(2)y"));
    EHostFont f;
    ASSERT_TRUE(u.GetFontInfo(&f, 0));
    EXPECT_EQ(f.font, 2);
    EXPECT_EQ(f.size, 10);
    ASSERT_TRUE(u.GetFontInfo(&f, 1)); // the second caret followed by 'f'
    EXPECT_EQ(f.font, 7);
    EXPECT_EQ(f.size, 9);
    EXPECT_EQ(f.effects, 2);
    EXPECT_FALSE(u.GetFontInfo(&f, 2));

    EHostFont times;
    times.font = 1;
    times.size = 14;
    times.effects = 0x0102;
    ASSERT_TRUE(u.SetFontInfo(&times, 0, U(u"Times")));
    EXPECT_EQ(Units(u.text), u"^font(Times)^size(14)^nfx(2)xy");
    times.font = 7; // without a name, the host's name of the number
    ASSERT_TRUE(u.SetFontInfo(&times, 0));
    EXPECT_EQ(Units(u.text), u"^font(Garamond)^size(14)^nfx(2)xy");
    EXPECT_FALSE(u.SetFontInfo(&times, 1));

    CTextObject a;
    a.SetText("^size(11)^font(Garamond)z");
    ASSERT_TRUE(a.GetFontInfo(&f, 0));
    EXPECT_EQ(f.font, 7);
    EXPECT_EQ(f.size, 0); // the run starts at the font command
    ASSERT_TRUE(a.SetFontInfo(&times, 0));
    EXPECT_EQ(Take(a.GetRawText()), u"^font(Garamond)^size(14)^nfx(2)z");

    // A host without a parser gives no font rather than an endless run.
    FXHost_Withdraw("FX_ParseCaretCommand_UTF16", true);
    EXPECT_FALSE(u.GetFontInfo(&f, 0));
}

TEST_F(TextObjects, FindTokenPointsAfterTheCommandsOpening) {
    CUTextObject u;
    const unsigned short* text = U(u"^font(A)^size(12)");
    EXPECT_EQ(Units(u.FindToken(U(u"size"), text)), u"12)");
    EXPECT_EQ(u.FindToken(U(u"nfx"), text), nullptr);
    CTextObject a;
    EXPECT_STREQ(a.FindToken("font", "x^font(A)"), "A)");
}

TEST_F(TextObjects, BlocksAndRawTextsRoundTripThroughTheHost) {
    const short block = Block(u"^size(12)Adagio");
    CUTextObject u;
    ASSERT_TRUE(u.LoadTextObject(block));
    EXPECT_EQ(Units(u.text), u"^size(12)Adagio");
    EXPECT_EQ(u.loadedCmper, block);

    // Replace writes every unit of the text back.
    u.SetText(U(u"Lento assai"));
    const int number = u.rawNumber;
    EXPECT_EQ(u.Replace(), number);
    CUTextObject again;
    ASSERT_TRUE(again.Load(block, FX_VERSION));
    EXPECT_EQ(Units(again.text), u"Lento assai");

    // Create makes a new raw text and leaves the object's number alone.
    const int created = u.Create();
    ASSERT_NE(created, 0);
    EXPECT_NE(created, number);
    EXPECT_EQ(u.rawNumber, number);
    unsigned short buffer[40] = {};
    ASSERT_TRUE(fx_getrawtext(short(created), buffer, 40, TAG_RAWTEXT_BLOCK, 0));
    EXPECT_EQ(Units(buffer), u"Lento assai");

    // The 8-bit form reads the same record in Mac OS Roman.
    CTextObject a;
    ASSERT_TRUE(a.Load(block, FX_VERSION));
    EXPECT_STREQ(a.text, "Lento assai");
    a.SetText("Largo");
    EXPECT_EQ(a.Replace(), number);
    ASSERT_TRUE(again.LoadTextObject(block));
    EXPECT_EQ(Units(again.text), u"Largo");

    // Next goes on to the following block.
    const short second = Block(u"Presto");
    CUTextObject walker;
    walker.key.other.cmper = uint16_t(block);
    ASSERT_TRUE(walker.Next());
    EXPECT_EQ(walker.key.other.cmper, second);
    EXPECT_EQ(Units(walker.text), u"Presto");
    EXPECT_FALSE(walker.Next());
    EXPECT_EQ(walker.text, nullptr);

    // A missing block leaves no text.
    EXPECT_FALSE(u.Load(99, FX_VERSION));
    EXPECT_EQ(u.text, nullptr);
    EXPECT_EQ(u.Replace(), 0);
    EXPECT_EQ(u.Create(), 0);
}

TEST_F(TextObjects, ExpressionTextsAndTheirDefaultFont) {
    short id = -1;
    ASSERT_TRUE(fx_putrawtext(id, U(u"cresc."), TAG_RAWTEXT_EXPRESSION));
    short second = -1;
    ASSERT_TRUE(fx_putrawtext(second, U(u"^font(Arial)^size(9)dim."), TAG_RAWTEXT_EXPRESSION));
    CExpressionText t;
    ASSERT_TRUE(t.Load(id, FX_VERSION));
    EXPECT_EQ(Units(t.text), u"cresc.");
    EXPECT_EQ(Take(t.GetPlainText()), u"cresc.");

    EHostFont f;
    EXPECT_FALSE(t.GetFontInfo(&f, 0)); // the document has no default font record yet
    EHostFont def;
    def.font = 3;
    def.size = 11;
    def.effects = FE_ITALIC;
    ASSERT_TRUE(fx_saveglobal(TAG_DEFAULT_FONT, 15, &def, sizeof def));
    ASSERT_TRUE(t.GetFontInfo(&f, 0));
    EXPECT_EQ(f.font, 3);
    EXPECT_EQ(f.size, 11);
    EXPECT_EQ(f.effects, FE_ITALIC);
    EXPECT_FALSE(t.GetFontInfo(&f, 1));

    t.key.other.cmper = uint16_t(id);
    ASSERT_TRUE(t.Next());
    EXPECT_EQ(t.rawNumber, second);
    ASSERT_TRUE(t.GetFontInfo(&f, 0));
    EXPECT_EQ(f.font, 2);
    EXPECT_EQ(f.size, 9);
    EXPECT_FALSE(t.Next());
}

} // namespace
