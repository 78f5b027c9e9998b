// UTF-16 and wide copies, encoding detection and decimal numbers with a comma.
#include "detectstringencoding.h"
#include "strcpyu16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Covers the low-level string helpers: bounded UTF-16 copies, conversion to and from wide
// characters, the guess whether 8-bit text is Japanese, and parsing decimals written with a comma.
// The copies are checked both for their content and for leaving the memory behind it alone. The
// encoding guess depends on the global IsJapaneseVersion, which it can also set, so the order of
// calls in that test matters.
std::u16string Units(const unsigned short* s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s));
}

TEST(Strcpyu16, CopiesAtMostNMinusOneUnitsAndTerminates) {
    const unsigned short src[] = {'a', 'b', 'c', 0};
    struct Case {
        int n;
        const char16_t* copied;
    };
    // n counts the terminator: 3 gives "ab". With 50 the copy has to stop at the source's end,
    // since dst has just 8 units.
    const Case cases[] = {{1, u""}, {2, u"a"}, {3, u"ab"}, {4, u"abc"}, {50, u"abc"}};
    for (const Case& c : cases) {
        unsigned short dst[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
        strcpyu16(dst, src, c.n);
        EXPECT_EQ(Units(dst), c.copied) << c.n;
        // For larger n, dst[n] is either beyond the interesting range or, at 50, outside the
        // array.
        if (c.n <= 3) {
            EXPECT_EQ(dst[c.n], 'x') << "written past " << c.n << " units";
        }
    }
    unsigned short dst[2] = {'x', 'x'};
    strcpyu16(dst, src, 0);
    EXPECT_EQ(dst[0], 'x');
}

TEST(Strcpyu16, WideTextsAreCutTo16BitsAndTheStaticBufferIsBounded) {
    EXPECT_EQ(wchar2eUniChar16(nullptr), nullptr);
    const wchar_t wide[] = {L'a', wchar_t(0x1D11E), wchar_t(0xE9), 0};
    // 0x1D11E keeps its low 16 bits, 0xD11E; no surrogate pair is made.
    EXPECT_EQ(Units(wchar2eUniChar16(wide)), std::u16string({u'a', char16_t(0xD11E), char16_t(0xE9)}));
    const std::wstring long600(600, L'z');
    EXPECT_EQ(Units(wchar2eUniChar16(long600.c_str())), std::u16string(499, u'z'));

    const unsigned short units[] = {'a', 0xFFFF, 0xE9, 0};
    wchar_t back[5] = {L'x', L'x', L'x', L'x', L'x'};
    cpyeUniChar16towchar(back, units);
    EXPECT_EQ(std::wstring(back), std::wstring({L'a', wchar_t(0xFFFF), wchar_t(0xE9)}));
    // Three units and the terminator fill indexes 0 to 3.
    EXPECT_EQ(back[4], L'x');
}

TEST(DetectStringEncoding, WesternUtf8IsNotJapaneseButOtherHighBytesAreFromThenOn) {
    // The flag outlives a test, so it is cleared here and again at the end.
    IsJapaneseVersion = false;
    EXPECT_FALSE(DetectStringEncoding("plain ASCII"));
    EXPECT_FALSE(DetectStringEncoding(nullptr));
    EXPECT_FALSE(DetectStringEncoding("Stra\xc3\x9f"
                                      "e \xc3\xa9t\xc3\xa9")); // Straße été
    EXPECT_FALSE(IsJapaneseVersion);
    // 0x93 cannot begin a UTF-8 sequence, so these bytes do not pass as western UTF-8, and the
    // call sets the flag.
    EXPECT_TRUE(DetectStringEncoding(AnsiString("\x93\xfa\x96\x7b"))); // Shift-JIS
    EXPECT_TRUE(IsJapaneseVersion);
    EXPECT_TRUE(DetectStringEncoding("\xc3\xa9")); // once set, any high byte
    EXPECT_FALSE(DetectStringEncoding("ASCII"));
    IsJapaneseVersion = false;
}

TEST(CStringToFloat, ReadsACommaAsThePointInPlace) {
    struct Case {
        const char* text;
        double value;
        const char* after;
    };
    const Case cases[] = {
        {"3,5", 3.5, "3.5"}, {" -2.25", -2.25, " -2.25"}, {"+4,5,6", 4.5, "+4.5,6"}, {"x1", 9, "x1"},
        {"", 9, ""},         {",5", 0.5, ".5"},
    };
    for (const Case& c : cases) {
        // The parser rewrites the first comma in the buffer, so it needs a writable copy. "+4,5,6"
        // becomes "+4.5,6" and reading stops at the second comma; text without a number gives the
        // default, 9.
        std::string text = c.text;
        EXPECT_DOUBLE_EQ(CStringToFloat(text.data(), 9), c.value) << c.text;
        EXPECT_EQ(text, c.after);
    }
    EXPECT_DOUBLE_EQ(CStringToFloat(nullptr, 7), 7);
}

} // namespace
