// MacClean and its helpers: labels as display text, copies without accelerator marks, FirstWord.
#include "macclean.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "u16literal.h"

namespace {

struct LabelCase {
    const char* label;
    const char* want;
};

TEST(MacClean, LabelsBecomeDisplayText) {
    // A "(" turns the character before it into ":" and itself into a blank, and ")" is dropped.
    // Hence "A (b)" gives "A: b", while "x(y)" loses its x and gives ": y". At the very start
    // there is nothing to replace, so only the blank appears. In "((" the second one turns that
    // blank into the colon.
    for (const LabelCase& c : {
             LabelCase{"&Fill...", "Fill..."},
             LabelCase{"Plain label", "Plain label"},
             LabelCase{"MV Fix Trill Notes (if accidentals changed)",
                       "MV Fix Trill Notes: if accidentals changed"},
             LabelCase{"MV &Align/Move...", "MV Align-Move..."},
             LabelCase{"A (b) C (d)", "A: b C: d"},
             LabelCase{"x(y)", ": y"},
             LabelCase{"(lead) x", " lead x"},
             LabelCase{"((", ": "},
             LabelCase{"", ""},
         }) {
        EXPECT_EQ(MacClean(AnsiString(c.label)), AnsiString(c.want)) << c.label;
        const std::wstring wide(c.label, c.label + std::strlen(c.label));
        // The wide form treats a leading parenthesis differently, so those labels are left out
        // here and the next test covers them.
        if (c.label[0] != '(') {
            EXPECT_EQ(MacClean(wide.c_str()), eu16string(c.want)) << c.label;
        }
    }
}

TEST(MacClean, WideFormStopsAtALeadingParenthesis) {
    // After a leading "(" every later "(" stays as it is, but ")" is still dropped.
    EXPECT_EQ(MacClean(L"(lead) x (y)"), U(u"(lead x (y"));
    EXPECT_EQ(MacClean(L"&Tempo \u00e9 (\U0001F600)"), U(u"Tempo \u00e9: \U0001F600"));
    EXPECT_TRUE(MacClean(static_cast<const wchar_t*>(nullptr)).empty());
    // Each "&" goes, doubled ones too, so "&&" leaves just the two blanks around it. Parentheses
    // are kept, unlike in MacClean.
    EXPECT_EQ(MacCleanAmpersands(L"&Save && &Quit (&x)"), U(u"Save  Quit (x)"));
}

TEST(MacClean, CopyingFormsKeepToTheirRoom) {
    const std::string src = "&" + std::string(149, 'a');
    char out[120];
    std::memset(out, '#', sizeof out);
    // The room limits the source characters examined, not those written, so dropped marks shorten
    // the result further.
    MacClean(src.c_str(), out, 100);
    EXPECT_EQ(std::strlen(out), 98u); // 99 characters examined, the "&" among them dropped
    EXPECT_EQ(out[100], '#');

    MacClean("a&b", out, 1);
    EXPECT_EQ(out[0], 0);
    out[0] = '#';
    MacClean("a&b", out, 0);
    EXPECT_EQ(out[0], '#');

    wchar_t wide[8];
    // Seven of the eight characters are examined, "&Go &No", and without the two marks "Go No"
    // remains.
    MacClean(L"&Go &Now", wide, 8);
    EXPECT_EQ(std::wstring(wide), L"Go No");
}

struct WordCase {
    const char* text;
    const char* word;
    const char* rest;
};

TEST(MacClean, FirstWordCutsAtTheFirstSeparator) {
    // Only the separator is removed: blanks stay in the word, and later separators stay in the
    // rest. Without a separator the whole text is the word and nothing is left.
    for (const WordCase& c : {WordCase{"12,34", "12", "34"}, WordCase{",34", "", "34"},
                              WordCase{"1234", "1234", ""}, WordCase{"a,b,c", "a", "b,c"},
                              WordCase{" a ,b", " a ", "b"}, WordCase{"a,", "a", ""}, WordCase{"", "", ""}}) {
        // FirstWord takes the word and the separator out of text itself, so the rest can be
        // checked only after the call.
        AnsiString text(c.text);
        EXPECT_EQ(FirstWord(text, ','), AnsiString(c.word)) << c.text;
        EXPECT_EQ(text, AnsiString(c.rest)) << c.text;
    }
}

TEST(MacClean, SmallHelpers) {
    EXPECT_STREQ(MakeSureGoodCString(nullptr), "");
    EXPECT_STREQ(MakeSureGoodCString("x"), "x");
    char buf[kDoubleTextRoom];
    // The result points at the decimal point within buf, while buf holds the whole number.
    EXPECT_STREQ(DoubleToCString(buf, "%1.2lf", 3.14159), ".14");
    EXPECT_STREQ(buf, "3.14");
    // Without a point in the text the result is nullptr, yet buf is filled all the same, here with
    // 3.7 rounded to "4".
    EXPECT_EQ(DoubleToCString(buf, "%.0f", 3.7), nullptr);
    EXPECT_STREQ(buf, "4");
    char small[6];
    // "12345.500000" is cut to five characters and the zero, which loses the point, so the result
    // is nullptr.
    EXPECT_STREQ(DoubleToCString(small, sizeof small, "%f", 12345.5), nullptr);
    EXPECT_STREQ(small, "12345");
    EXPECT_EQ(DoubleToCString(buf, "%f", 1e300), nullptr); // cut to the room before its point
    EXPECT_EQ(std::strlen(buf), kDoubleTextRoom - 1);
}

} // namespace
