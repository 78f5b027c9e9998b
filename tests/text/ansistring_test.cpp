// AnsiString: 1-based clamping, comparisons, number conversions and the rotating text buffers.
#include "ansistring.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "eu16string.h"
#include "u16literal.h"

namespace {

// `i` is a 1-based position and `n` a count of bytes. The insert test uses only `i` and leaves `n`
// at 0.
struct SubCase {
    int i, n;
    const char* want;
};

// A position below 1 is taken as 1 and the count stays whole: -5 with 2 gives "ab", not an empty
// text. INT_MAX from position 2 checks that position plus count does not overflow.
TEST(AnsiString, SubStringClampsPositions) {
    const AnsiString s("abcdef");
    for (const SubCase& c : {SubCase{0, 3, "abc"}, SubCase{-5, 2, "ab"}, SubCase{5, 10, "ef"},
                             SubCase{7, 1, ""}, SubCase{2, 0, ""}, SubCase{2, -1, ""},
                             SubCase{1, 6, "abcdef"}, SubCase{6, 1, "f"}, SubCase{2, INT_MAX, "bcdef"}})
        EXPECT_EQ(s.SubString(c.i, c.n), AnsiString(c.want)) << c.i << "," << c.n;
    EXPECT_TRUE(AnsiString().SubString(1, 1).IsEmpty());
}

// Unlike SubString, a position of 0 is not moved to 1: nothing is deleted. A count running past
// the end is cut to the text, so 5 with 10 removes just "ef".
TEST(AnsiString, DeleteIgnoresOutOfRange) {
    for (const SubCase& c : {SubCase{0, 2, "abcdef"}, SubCase{7, 1, "abcdef"}, SubCase{5, 10, "abcd"},
                             SubCase{2, 0, "abcdef"}, SubCase{2, -3, "abcdef"}, SubCase{1, 1, "bcdef"},
                             SubCase{3, 2, "abef"}, SubCase{6, 1, "abcde"}, SubCase{1, INT_MAX, ""}}) {
        AnsiString s("abcdef");
        s.Delete(static_cast<unsigned>(c.i), c.n);
        EXPECT_EQ(s, AnsiString(c.want)) << c.i << "," << c.n;
    }
}

// The text goes in before the byte at the position. For "abc", 4 is the place just after the end,
// and anything beyond it also appends.
TEST(AnsiString, InsertClampsToTheText) {
    for (const SubCase& c : {SubCase{0, 0, "Xabc"}, SubCase{-3, 0, "Xabc"}, SubCase{1, 0, "Xabc"},
                             SubCase{2, 0, "aXbc"}, SubCase{4, 0, "abcX"}, SubCase{9, 0, "abcX"}}) {
        AnsiString s("abc");
        s.Insert("X", c.i);
        EXPECT_EQ(s, AnsiString(c.want)) << c.i;
    }
}

TEST(AnsiString, IndexOutsideTheTextFallsOnTheFirstByte) {
    AnsiString s("abc");
    // Addresses are compared because the non-const index returns a reference: all three bad
    // indexes must reach the first byte itself, not a copy.
    EXPECT_EQ(&s[9], &s[1]);
    EXPECT_EQ(&s[0], &s[1]);
    EXPECT_EQ(&s[-1], &s[1]);
    s[3] = 'Z';
    EXPECT_EQ(s, AnsiString("abZ"));

    // An empty text has no first byte to refer to, so indexing it makes one: the text becomes a
    // single blank.
    AnsiString empty;
    char& c = empty[5];
    EXPECT_EQ(c, ' ');
    EXPECT_EQ(empty, AnsiString(" "));

    // The const index answers a blank outside the text and leaves the text as it was.
    const AnsiString k("abc");
    EXPECT_EQ(k[0], ' ');
    EXPECT_EQ(k[4], ' ');
    EXPECT_EQ(k[2], 'b');
    EXPECT_EQ(k.Length(), 3);
}

TEST(AnsiString, SetLengthNeverGrows) {
    AnsiString s("abcdef");
    s.SetLength(10);
    EXPECT_EQ(s, AnsiString("abcdef"));
    s.SetLength(2);
    EXPECT_EQ(s, AnsiString("ab"));
    s.SetLength(0);
    EXPECT_TRUE(s.IsEmpty());
}

// Positions are 1-based, so 0 is free to mean not found. The empty text is found at 1, except in
// an empty text, where there is no position 1.
TEST(AnsiString, Pos) {
    const AnsiString s("abcdef");
    EXPECT_EQ(s.Pos("cd"), 3);
    EXPECT_EQ(s.Pos("x"), 0);
    EXPECT_EQ(s.Pos("abcdefg"), 0);
    EXPECT_EQ(s.Pos(""), 1);
    EXPECT_EQ(AnsiString().Pos(""), 0);
    EXPECT_EQ(AnsiString("abab").Pos("b"), 2);
}

// Only spaces count as blanks; a tab at the end also shields what lies inside it.
TEST(AnsiString, TrimTouchesOnlyBlanks) {
    EXPECT_EQ(AnsiString("  a b  ").Trim(), AnsiString("a b"));
    EXPECT_EQ(AnsiString("\ta b\t").Trim(), AnsiString("\ta b\t"));
    EXPECT_EQ(AnsiString("  a ").TrimLeft(), AnsiString("a "));
    EXPECT_EQ(AnsiString("  a ").TrimRight(), AnsiString("  a"));
    EXPECT_TRUE(AnsiString("   ").Trim().IsEmpty());
}

TEST(AnsiString, UpperCaseLeavesHighBytes) {
    EXPECT_EQ(AnsiString("abz\x8a\xe4!").UpperCase(), AnsiString("ABZ\x8a\xe4!"));
}

TEST(AnsiString, Comparisons) {
    const AnsiString a("abc"), b("abd"), pre("ab"), high("ab\xe4");
    EXPECT_TRUE(a < b && b > a && a <= b && b >= a && a != b);
    EXPECT_TRUE(pre < a);
    EXPECT_TRUE(a < high); // bytes compare unsigned: 0xE4 after 'c'
    EXPECT_TRUE(a <= a && a >= a && a == AnsiString("abc"));
    // AnsiCompare folds case and AnsiCompareIC does not: there 'a' (0x61) sorts after 'A' (0x41).
    EXPECT_EQ(a.AnsiCompare("ABC"), 0);
    EXPECT_GT(a.AnsiCompareIC("ABC"), 0);
    EXPECT_LT(AnsiString("ABC").AnsiCompareIC("abc"), 0);
    EXPECT_LT(AnsiString("abc").AnsiCompare("ABD"), 0);
    // In Latin-1 these two bytes are the lower and upper case of one letter, so a wider fold would
    // give 0 here.
    EXPECT_GT(AnsiString("ab\xe4").AnsiCompare("AB\xc4"), 0); // only a to z fold
}

TEST(AnsiString, Construction) {
    // The length is stored, not found by a terminator, so a zero byte counts as text.
    EXPECT_EQ(AnsiString('\0').Length(), 1);
    EXPECT_EQ(AnsiString('x'), AnsiString("x"));
    EXPECT_TRUE(AnsiString(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_EQ(AnsiString(static_cast<short>(-32768)), AnsiString("-32768"));
    EXPECT_EQ(AnsiString(static_cast<unsigned short>(65535)), AnsiString("65535"));
    EXPECT_EQ(AnsiString(-7), AnsiString("-7"));
    EXPECT_EQ(AnsiString(4294967295u), AnsiString("4294967295"));
    // These digits need a 64-bit long.
    EXPECT_EQ(AnsiString(LONG_MIN), AnsiString("-9223372036854775808"));
    EXPECT_EQ(AnsiString(ULONG_MAX), AnsiString("18446744073709551615"));
    // Each unit is narrowed by itself: 0xE4 stays that byte, and 0x3A9, above 0xFF, becomes '?'.
    // The conversion from eu16string goes through MacRoman instead.
    const unsigned short units[] = {'a', 0xE4, 0x3A9, 'z', 0};
    EXPECT_EQ(AnsiString(units), AnsiString("a\xe4?z"));
    EXPECT_EQ(AnsiString("x") + "y" + AnsiString('z'), AnsiString("xyz"));
    EXPECT_EQ("pre" + AnsiString("fix"), AnsiString("prefix"));
}

// One character without a MacRoman byte empties the whole result, the convertible text around it
// included.
TEST(AnsiString, FromUtf16UsesMacRomanOrNothing) {
    EXPECT_EQ(AnsiString(U(u"Caf\u00e9 \u2260 \u20ac")), AnsiString("Caf\x8e \xad \xdb"));
    EXPECT_TRUE(AnsiString(U(u"Alpha \u03b1 beta")).IsEmpty());
    EXPECT_TRUE(AnsiString(U(u"lone \xd800 surrogate")).IsEmpty());
}

// `want` is long because results can pass the range of int, though the default is an int.
struct IntCase {
    const char* text;
    int def;
    long want;
};

// Leading white space is skipped and digits are read up to the first other character. A sign must
// be followed directly by a digit, so "+ 5" gives the default, and numbers too large stop at the
// limits of long.
TEST(AnsiString, StrToIntDef) {
    for (const IntCase& c :
         {IntCase{"", 7, 7}, IntCase{"x1", 7, 7}, IntCase{" -4kg", 7, -4}, IntCase{"12abc", 0, 12},
          IntCase{"+15", 0, 15}, IntCase{"-", 3, 3}, IntCase{"+ 5", 3, 3}, IntCase{"\t\n 42", 0, 42},
          IntCase{"9223372036854775807", 0, LONG_MAX}, IntCase{"-9223372036854775808", 0, LONG_MIN},
          IntCase{"99999999999999999999999", 0, LONG_MAX}, IntCase{"-99999999999999999999", 0, LONG_MIN},
          IntCase{"3.7", 0, 3}})
        EXPECT_EQ(StrToIntDef(AnsiString(c.text), c.def), c.want) << '"' << c.text << '"';
    AnsiString zeroFirst('\0');
    zeroFirst += "5";
    EXPECT_EQ(StrToIntDef(zeroFirst, 9), 9); // scanning stops at the zero byte
}

TEST(AnsiString, IntToStrKeepsEveryDigit) {
    EXPECT_EQ(IntToStr(0), AnsiString("0"));
    EXPECT_EQ(IntToStr(LONG_MIN), AnsiString("-9223372036854775808"));
    EXPECT_EQ(IntToStr(LONG_MAX), AnsiString("9223372036854775807"));
}

TEST(AnsiString, CStrBuffersRotateThroughTen) {
    const AnsiString s("rot");
    const char* first = s.c_str();
    // With `first` these make ten calls, one for each buffer; the next call comes round to the
    // first again.
    const char* seen[9];
    for (const char*& p : seen) {
        p = s.c_str();
        EXPECT_NE(p, first);
    }
    EXPECT_EQ(s.c_str(), first); // the eleventh call
    EXPECT_STREQ(first, "rot");
}

TEST(AnsiString, CStrOfLongTextIsWholeAndStable) {
    const AnsiString big(std::string(5000, 'q') + "end");
    const char* p = big.c_str();
    EXPECT_EQ(std::strlen(p), 5003u);
    // Nine more calls take the other nine buffers and leave this one untouched. The text has 5003
    // bytes, so offset 4997 leaves the last six.
    for (int i = 0; i < 9; ++i)
        AnsiString("other").c_str();
    EXPECT_EQ(std::string(p + 4997), "qqqend"); // still valid until the tenth following call
    // A text of 2048 bytes needs 2049 with its terminator.
    const AnsiString exact(std::string(2048, 'x'));
    EXPECT_EQ(std::strlen(exact.c_str()), 2048u);
}

} // namespace
