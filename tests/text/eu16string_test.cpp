// eu16string: construction from each encoding, 1-based clamping and the conversions around it.
#include "eu16string.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "ansistring.h"
#include "u16literal.h"

namespace {

TEST(Eu16String, FromCodePoint) {
    // 0x1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, are added to 0xD800 and its lower
    // ten, 0x200, to 0xDC00.
    const eu16string smile(0x1F600u);
    ASSERT_EQ(smile.Length(), 2);
    EXPECT_EQ(smile[0], 0xD83D);
    EXPECT_EQ(smile[1], 0xDE00);
    EXPECT_EQ(eu16string(0x41), U(u"A"));
    EXPECT_TRUE(eu16string(0u).empty());
    EXPECT_EQ(eu16string(0x10FFFFu), U(u"\U0010FFFF"));
    EXPECT_EQ(eu16string(0x110041u), U(u"A")); // above the code space only the low 16 bits stay
    EXPECT_EQ(eu16string(0x10000u).Length(), 2);
}

TEST(Eu16String, FromSystemEncodingIsMacRoman) {
    EXPECT_EQ(eu16string("Caf\x8e \xdb"), U(u"Caf\u00e9 \u20ac"));
    EXPECT_EQ(eu16string('\xa5'), U(u"\u2022"));
    // A zero character makes an empty text here, whereas AnsiString keeps it as one byte.
    EXPECT_TRUE(eu16string('\0').empty());
    EXPECT_TRUE(eu16string(static_cast<const char*>(nullptr)).empty());
}

TEST(Eu16String, FromUtf8RejectsInvalidText) {
    // The cast picks the UTF-8 constructor; a plain char pointer would be read as MacRoman.
    auto utf8 = [](const char* s) { return eu16string(reinterpret_cast<const unsigned char*>(s)); };
    EXPECT_EQ(utf8("Gr\xc3\xbc\xc3\x9f \xf0\x9f\x98\x80"), U(u"Gr\u00fc\u00df \U0001F600"));
    // In order: a byte UTF-8 never uses, two cut sequences, an overlong slash, an encoded
    // surrogate, a value above U+10FFFF and a stray continuation byte. The valid 'a' before the
    // first is dropped too, since the whole text is refused.
    for (const char* bad :
         {"a\xff", "\xc3", "\xe2\x82", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\x80"})
        EXPECT_TRUE(utf8(bad).empty()) << Show(utf8(bad));
}

TEST(Eu16String, FromUtf32) {
    EXPECT_EQ(eu16string(L"a\U0001F600b"), U(u"a\U0001F600b"));
    // Built as an array because a literal cannot name these values. Each bad one turns into U+FFFD
    // and its neighbours stay, unlike bad UTF-8, which empties the text.
    const wchar_t odd[] = {'x', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), 'y', 0};
    EXPECT_EQ(eu16string(odd), U(u"x\ufffd\ufffdy"));
    EXPECT_TRUE(eu16string(static_cast<const wchar_t*>(nullptr)).empty());
}

// As in the AnsiString tests, with positions and counts in UTF-16 units; the insert test uses only
// `i`.
struct PosCase {
    int i, n;
    const char16_t* want;
};

// The same rules as AnsiString: a substring position below 1 moves to 1, while deleting at 0 does
// nothing.
TEST(Eu16String, SubStringAndDeleteClamp) {
    const eu16string s = U(u"abcdef");
    for (const PosCase& c : {PosCase{0, 3, u"abc"}, PosCase{5, 10, u"ef"}, PosCase{7, 1, u""},
                             PosCase{2, 0, u""}, PosCase{-4, 1, u"a"}, PosCase{2, INT_MAX, u"bcdef"}})
        EXPECT_EQ(s.AnsiSubString(c.i, c.n), U(c.want)) << c.i << "," << c.n;
    for (const PosCase& c : {PosCase{0, 2, u"abcdef"}, PosCase{7, 1, u"abcdef"}, PosCase{5, 10, u"abcd"},
                             PosCase{2, 0, u"abcdef"}, PosCase{2, 2, u"adef"}}) {
        eu16string d = s;
        d.AnsiDelete(static_cast<unsigned>(c.i), c.n);
        EXPECT_EQ(d, U(c.want)) << c.i << "," << c.n;
    }
}

TEST(Eu16String, InsertNeverFails) {
    for (const PosCase& c : {PosCase{0, 0, u"Xabc"}, PosCase{1, 0, u"Xabc"}, PosCase{2, 0, u"aXbc"},
                             PosCase{4, 0, u"abcX"}, PosCase{9, 0, u"abcX"}}) {
        eu16string s = U(u"abc");
        s.AnsiInsert(U(u"X"), static_cast<unsigned>(c.i));
        EXPECT_EQ(s, U(c.want)) << c.i;
    }
    eu16string s = U(u"abc");
    // The position is unsigned, and adding one to the largest value would wrap to 0; the text must
    // still land at the end.
    s.AnsiInsert(U(u"X"), UINT_MAX);
    EXPECT_EQ(s, U(u"abcX"));
}

TEST(Eu16String, PosSetLengthAndCharAt) {
    const eu16string s = U(u"abcdef");
    EXPECT_EQ(s.AnsiPos(U(u"cd")), 3);
    EXPECT_EQ(s.AnsiPos(U(u"x")), 0);
    EXPECT_EQ(s.AnsiPos(eu16string()), 1);
    EXPECT_EQ(eu16string().AnsiPos(eu16string()), 0);

    eu16string t = s;
    t.AnsiSetLength(99);
    EXPECT_EQ(t, s);
    t.AnsiSetLength(2);
    EXPECT_EQ(t, U(u"ab"));

    const eu16string& k = s;
    // The const form answers a blank outside the text, at 0 as well as at 7, one past the last of
    // six units.
    EXPECT_EQ(k.AnsiCharAtIndex(0), ' ');
    EXPECT_EQ(k.AnsiCharAtIndex(7), ' ');
    EXPECT_EQ(k.AnsiCharAtIndex(6), 'f');
    eu16string m = s;
    // The non-const form returns a reference, so an index outside the text reaches the first unit
    // itself.
    EXPECT_EQ(&m.AnsiCharAtIndex(9), &m.AnsiCharAtIndex(1));
    m.AnsiCharAtIndex(2) = 'B';
    EXPECT_EQ(m, U(u"aBcdef"));
    eu16string empty;
    EXPECT_EQ(empty.AnsiCharAtIndex(3), 0); // the terminator, read only
}

// `want` is an int here, so the limits tested are those of int, not of long.
struct IntCase {
    const char16_t* text;
    int def;
    int want;
};

// Text without digits gives 0, not the default: "abc" with 5 yields 0, where AnsiString's
// StrToIntDef returns the default for "x1".
TEST(Eu16String, StrToIntDefKeepsDefaultOnlyForEmptyText) {
    for (const IntCase& c :
         {IntCase{u"", 5, 5}, IntCase{u"abc", 5, 0}, IntCase{u"  -12x", 5, -12}, IntCase{u"+7", 0, 7},
          IntCase{u"2147483647", 0, INT_MAX}, IntCase{u"99999999999999999999", 0, INT_MAX},
          IntCase{u"-2147483648", 0, INT_MIN}, IntCase{u"-99999999999", 0, INT_MIN}})
        EXPECT_EQ(StrToIntDef(U(c.text), c.def), c.want) << Show(U(c.text));
    EXPECT_EQ(IntToEu16Str(-9876543210L), U(u"-9876543210"));
}

// Each of the 128 high bytes must become exactly one unit and come back as the same byte, by the
// constructors and by the named functions. The counter is an int, since an 8-bit one could never
// pass 0xFF to end the loop.
TEST(Eu16String, MacRomanRoundTripsEveryHighByte) {
    for (int b = 0x80; b <= 0xFF; ++b) {
        const char bytes[2] = {static_cast<char>(b), 0};
        const eu16string u(bytes);
        ASSERT_EQ(u.Length(), 1) << std::hex << b;
        EXPECT_EQ(AnsiString(u), AnsiString(bytes)) << std::hex << b;
        EXPECT_EQ(AnsiToeu16string(eu16stringToAnsiString(u)), u) << std::hex << b;
    }
}

TEST(Eu16String, ToAnsiIsEmptyWhenACharacterIsMissing) {
    // Pi has a MacRoman byte, 0xB9, while alpha and beta have none. One such character, a lone
    // surrogate or a pair empties the whole result.
    EXPECT_EQ(eu16stringToAnsiString(U(u"Allegro \u03c0 vivace")), AnsiString("Allegro \xb9 vivace"));
    EXPECT_TRUE(eu16stringToAnsiString(U(u"Allegro \u03b1 vivace")).IsEmpty());
    EXPECT_TRUE(eu16stringToAnsiString(U(u"\u03b2")).IsEmpty());
    EXPECT_TRUE(eu16stringToAnsiString(U(u"x\xdc00")).IsEmpty());
    EXPECT_TRUE(eu16stringToAnsiString(U(u"\U0001F600")).IsEmpty());
    EXPECT_EQ(UniToRoman(U(u"\u3042")), nullptr);
    // UniToRoman answers null when a character is missing; otherwise the caller owns the buffer
    // and releases it with free.
    char* roman = UniToRoman(U(u"\u00c4\u2122"));
    ASSERT_NE(roman, nullptr);
    EXPECT_STREQ(roman, "\x80\xaa");
    std::free(roman);
}

TEST(Eu16String, GetStdStringMarksMissingCharacters) {
    // The old content must be replaced, not added to. A surrogate pair gets one '?', so beta, the
    // emoji and the lone surrogate make three.
    std::string out = "old";
    U(u"a\u03b2\U0001F600\xd800z\u00e9").GetStdString(out);
    EXPECT_EQ(out, "a???z\x8e");
}

TEST(Eu16String, SurrogatePair) {
    unsigned short out[2] = {1, 1};
    EXPECT_TRUE(GetSurrogatePairForLongCharacter(0x1F600, out));
    EXPECT_EQ(out[0], 0xD83D);
    EXPECT_EQ(out[1], 0xDE00);
    // False means that no pair is needed or possible. The first unit still receives the low 16
    // bits, 0x5678 of 0x12345678.
    EXPECT_FALSE(GetSurrogatePairForLongCharacter(0x12345678, out));
    EXPECT_EQ(out[0], 0x5678);
    // The output may be null when only the answer is wanted; 0x10000 is the first value that needs
    // a pair.
    EXPECT_TRUE(GetSurrogatePairForLongCharacter(0x10000, nullptr));
    EXPECT_FALSE(GetSurrogatePairForLongCharacter(0xFFFF, nullptr));
}

// `cap` is the room in units, the terminating zero included; `want` counts the units written
// without it.
struct Utf32Case {
    std::wstring src;
    std::size_t cap;
    std::size_t want;
    std::u16string units;
};

TEST(Eu16String, Utf32ToUtf16StopsWithinTheRoom) {
    const std::wstring smileA = {static_cast<wchar_t>(0x1F600), L'A'};
    // The emoji takes two units and the zero one, so a room of 3 holds it without the 'A'. In a
    // room of 2 it does not fit, and no half of the pair is written.
    for (const Utf32Case& c : {Utf32Case{smileA, 3, 2, u"\U0001F600"}, Utf32Case{smileA, 2, 0, u""},
                               Utf32Case{smileA, 4, 3, u"\U0001F600A"}, Utf32Case{L"abc", 1, 0, u""},
                               Utf32Case{L"abc", 3, 2, u"ab"}, Utf32Case{L"ab", 9, 2, u"ab"}}) {
        unsigned short dst[8];
        // A marker value, to show below whether anything beyond the given room was touched.
        std::fill(std::begin(dst), std::end(dst), 0x7777);
        EXPECT_EQ(utf32_to_utf16(c.src.c_str(), c.src.size(), dst, c.cap), c.want) << c.cap;
        EXPECT_EQ(dst[c.want], 0);
        EXPECT_EQ(std::u16string(dst, dst + c.want), c.units);
        // The case with a room of 9 exceeds the 8 units of `dst`, so it has no marker to look at;
        // its text needs only three.
        if (c.cap < 8) {
            EXPECT_EQ(dst[c.cap], 0x7777) << "wrote past its room";
        }
    }
    unsigned short one = 0x7777;
    // With no room at all, not even the terminating zero is written.
    EXPECT_EQ(utf32_to_utf16(L"a", 1, &one, 0), 0u);
    EXPECT_EQ(one, 0x7777);
    EXPECT_EQ(utf32_to_utf16(L"a", 1, nullptr, 5), 0u);
}

} // namespace
