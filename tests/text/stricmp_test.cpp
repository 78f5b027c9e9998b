// stricmp, strnicmp and num2str.
#include "stricmp.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

// full is the expected result of stricmp, limited that of strnicmp over at most n characters.
struct CmpCase {
    const char *a, *b;
    std::size_t n;
    int full, limited;
};

TEST(Stricmp, FoldsAsciiAndComparesSigned) {
    // As a signed char "\xe4" is negative and so comes before "a", and "\x80" comes even before
    // the empty text's zero.
    for (const CmpCase& c :
         {CmpCase{"abc", "ABC", 9, 0, 0}, CmpCase{"abc", "ABD", 2, -1, 0}, CmpCase{"a", "ab", 9, -1, -1},
          CmpCase{"b", "A", 9, 1, 1}, CmpCase{"\xe4", "a", 9, -1, -1}, // high bytes sort before ASCII
          CmpCase{"", "\x80", 9, 1, 1}, CmpCase{"x", "y", 0, -1, 0},
          CmpCase{"[", "a", 9, 1, 1}}) { // '[' after 'A' once 'a' is folded
        EXPECT_EQ(stricmp(c.a, c.b), c.full) << c.a << " " << c.b;
        EXPECT_EQ(strnicmp(c.a, c.b, c.n), c.limited) << c.a << " " << c.b << " " << c.n;
    }
    // A null text compares equal to an empty one.
    EXPECT_EQ(stricmp(nullptr, ""), 0);
}

TEST(Stricmp, Num2Str) {
    // Exactly enough for INT_MIN: eleven characters and the zero. num2str returns the length
    // without that zero.
    char buf[12];
    EXPECT_EQ(num2str(INT_MIN, buf), 11);
    EXPECT_STREQ(buf, "-2147483648");
    EXPECT_EQ(num2str(0, buf), 1);
    EXPECT_STREQ(buf, "0");
}

} // namespace
