// txt_strip_carets: plain text out of caret-formatted text, and the captures of the leading style.
#include "txtstripcarets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fxstring.h"
#include "u16literal.h"

namespace {

// Runs the UTF-16 form on a copy of text and gives the result.
eu16string Strip16(const char16_t* text) {
    // The string is stripped in place, so the literal is copied first.
    eu16string s = U(text);
    txt_strip_carets(s);
    return s;
}

std::string Strip8(const char* text) {
    // The + 1 takes the terminating zero along. The char form works in place and finds the end of
    // the text by that zero.
    std::vector<char> buf(text, text + std::strlen(text) + 1);
    txt_strip_carets(buf.data());
    return buf.data();
}

// The captures are globals, and a call leaves the font and size alone when the text has no leading
// command for them. Known values are therefore set first, and an "F0" or "S0" found afterwards
// means that nothing was captured. The effects need no preset, since each call clears them.
void Preset(const char* font, const char* size) {
    std::strcpy(caretfont, font);
    std::strcpy(caretsize, size);
    fx_strcpy(ucaretfont, kCaretFontRoom, eu16string(font).c_str());
    fx_strcpy(ucaretsize, kCaretSizeRoom, eu16string(size).c_str());
}

struct StripCase {
    const char* text;
    const char* plain;
    const char* font; // captures after a call that started with font "F0" and size "S0"
    const char* size;
    const char* efx;
    int flags;
};

// Both forms must agree on every case.
TEST(TxtStripCarets, PlainTextAndCaptures) {
    // Commands are captured only until the first visible character: "A^size(9)B" loses the command
    // from its text but leaves the size at "S0". A command without its ")" swallows the text to
    // the end, so "a^b c" gives "a", and an unclosed leading font is still captured. Of two
    // leading fonts the last one counts.
    for (const StripCase& c : {
             StripCase{"^font(Times)^size(12)Hello", "Hello", "Times", "12", "", 0},
             StripCase{"A^size(9)B", "AB", "F0", "S0", "", 0},
             StripCase{"^size(9)x", "x", "F0", "9", "", 0},
             StripCase{"^efx(bold italic)x", "x", "F0", "S0", "bold italic", 3},
             StripCase{"^efx(plain)x", "x", "F0", "S0", "plain", 0},
             StripCase{"^efx(bolditalicunderline)", "", "F0", "S0", "bolditalicunderline", 7},
             StripCase{"B^flat()", "Bb", "F0", "S0", "", 0},
             StripCase{"F^sharp()m", "F#m", "F0", "S0", "", 0},
             StripCase{"^flat()^sharp()", "b#", "F0", "S0", "", 0},
             StripCase{"line1\r\nline2", "line1  line2", "F0", "S0", "", 0},
             StripCase{"\n^font(Late)x", " x", "Late", "S0", "", 0}, // a line end is not visible
             StripCase{" ^font(Late)x", " x", "F0", "S0", "", 0},    // a blank is
             StripCase{"a^font(Times", "a", "F0", "S0", "", 0},
             StripCase{"^font(Times", "", "Times", "S0", "", 0},
             StripCase{"^font(A)^font(B)x", "x", "B", "S0", "", 0},
             StripCase{"^Font(A)x", "x", "F0", "S0", "", 0}, // words are case-sensitive
             StripCase{"a^b c", "a", "F0", "S0", "", 0},
             StripCase{"a^b c) d", "a d", "F0", "S0", "", 0},
             StripCase{"^", "", "F0", "S0", "", 0},
             StripCase{"x^", "x", "F0", "S0", "", 0},
             StripCase{"^^font(A)x", "x", "F0", "S0", "", 0},
             StripCase{"^size()x", "x", "F0", "", "", 0},
             StripCase{"^nfx(0)^font(A)x", "x", "A", "S0", "", 0},
             StripCase{"^font(a(b)x", "x", "b", "S0", "", 0}, // each "(" restarts the capture
             StripCase{"", "", "F0", "S0", "", 0},
         }) {
        // Without this the captures of the row before would still be there and could pass for this
        // row's.
        Preset("F0", "S0");
        EXPECT_EQ(Strip8(c.text), c.plain) << c.text;
        EXPECT_STREQ(caretfont, c.font) << c.text;
        EXPECT_STREQ(caretsize, c.size) << c.text;
        EXPECT_STREQ(caretefx, c.efx) << c.text;
        EXPECT_EQ(icaretefx, c.flags) << c.text;

        Preset("F0", "S0");
        const std::string text(c.text);
        // The rows are plain ASCII, so widening each char gives the same text in UTF-16.
        EXPECT_EQ(Strip16(std::u16string(text.begin(), text.end()).c_str()), eu16string(c.plain)) << c.text;
        EXPECT_EQ(eu16string(ucaretfont), eu16string(c.font)) << c.text;
        EXPECT_EQ(eu16string(ucaretsize), eu16string(c.size)) << c.text;
        EXPECT_EQ(eu16string(ucaretefx), eu16string(c.efx)) << c.text;
        EXPECT_EQ(uicaretefx, c.flags) << c.text;
    }
}

// The pass that stops at the first break after visible text: that much of the whole pass's text,
// and the whole pass's captures.
TEST(TxtStripCarets, ToBreakKeepsTheWholePassUpToTheFirstBreak) {
    // A blank or a hyphen after visible text is a break, and it stays as the last unit kept. The
    // blank made from a leading line end is no break, so "\n^size(9)la b" runs on to " la ". A
    // typed leading blank is visible and a break at once, so that row ends after it.
    const struct {
        const char16_t* text;
        const char16_t* plain;
    } cases[] = {
        {u"la0 la1 la2", u"la0 "},
        {u"la0-la1 la2", u"la0-"},
        {u"^size(9)^efx(bold)la^font(X) b^size(20)", u"la "},
        {u"\n^size(9)la b", u" la "}, // a line end is no visible text: the capture still counts
        {u" ^font(Late)la b", u" "},
        {u"B^flat() x", u"Bb "},
        {u"la^size(9)", u"la"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        Preset("F0", "S0");
        // The whole pass sets the standard. Its captures are copied into locals because the Preset
        // and the second pass below overwrite the same globals.
        const eu16string whole = Strip16(c.text);
        const eu16string font(ucaretfont), size(ucaretsize), efx(ucaretefx);
        const int flags = uicaretefx;
        Preset("F0", "S0");
        eu16string text = U(c.text);
        std::vector<unsigned short> units(text.begin(), text.end());
        // The function gets only a pointer, so the copy needs its own zero to mark the end.
        units.push_back(0);
        txt_strip_carets_to_break(units.data());
        const eu16string cut(units.data());
        EXPECT_EQ(cut, U(c.plain));
        // Checks the cut text against the whole pass as well as against the table: it must be a
        // prefix of the fully stripped text.
        EXPECT_EQ(eu16string(whole.substr(0, cut.size())), cut);
        EXPECT_EQ(eu16string(ucaretfont), font);
        EXPECT_EQ(eu16string(ucaretsize), size);
        EXPECT_EQ(eu16string(ucaretefx), efx);
        EXPECT_EQ(uicaretefx, flags);
    }
}

TEST(TxtStripCarets, EffectsAreClearedByEveryCall) {
    Strip8("^efx(bold)x");
    // ASSERT, because the check after the second call proves nothing unless the first call did set
    // the flag.
    ASSERT_EQ(icaretefx, kCaretBold);
    Strip8("plain");
    EXPECT_EQ(icaretefx, 0);
    EXPECT_STREQ(caretefx, "");
}

TEST(TxtStripCarets, LongArgumentsAreCutToTheirRoom) {
    const std::string font(200, 'f'), size(30, '9');
    Preset("F0", "S0");
    // An overlong argument is cut only in its capture. The command is still skipped up to its ")",
    // so just "x" is left of the text.
    EXPECT_EQ(Strip8(("^font(" + font + ")^size(" + size + ")^efx(" + font + "bold)x").c_str()), "x");
    // One place of the room goes to the terminating zero.
    EXPECT_EQ(std::string(caretfont), font.substr(0, kCaretFontRoom - 1));
    EXPECT_EQ(std::string(caretsize), size.substr(0, kCaretSizeRoom - 1));
    // The effects are read from the cut capture, so a word beyond its room sets no flag.
    EXPECT_EQ(icaretefx, 0); // "bold" lay beyond the room

    const std::u16string font16(200, u'\u00e9');
    eu16string s = U((u"^font(" + font16 + u")x").c_str());
    txt_strip_carets(s);
    EXPECT_EQ(s, U(u"x"));
    EXPECT_EQ(eu16string(ucaretfont), U(font16.substr(0, kCaretFontRoom - 1).c_str()));
}

TEST(TxtStripCarets, Utf16FormKeepsOtherCharacters) {
    Preset("F0", "S0");
    // The musical note is a surrogate pair and passes through whole, while the flat command
    // becomes a plain "b".
    EXPECT_EQ(Strip16(u"^font(\u5b8b\u4f53)Andante \U0001F3B5^flat()"), U(u"Andante \U0001F3B5b"));
    EXPECT_EQ(eu16string(ucaretfont), U(u"\u5b8b\u4f53"));
    eu16string embedded = U(u"ab");
    // The zero is pushed on its own because U would end a literal at it.
    embedded.push_back(0);
    embedded += U(u"cd");
    txt_strip_carets(embedded);
    EXPECT_EQ(embedded, U(u"ab")); // the text ends at its first zero
    // Null is accepted by both pointer forms. The casts choose the overload.
    txt_strip_carets(static_cast<unsigned short*>(nullptr));
    txt_strip_carets(static_cast<char*>(nullptr));
}

} // namespace
