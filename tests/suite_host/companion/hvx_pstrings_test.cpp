// Length-prefixed texts, memory moves and floor division of the companion library.
#include "hvx_pstrings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Byte 0 holds the length and the text starts at byte 1, so no terminator is relied on.
std::string P(const unsigned char* p) {
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

TEST(HvxPStrings, ConvertCutAt255) {
    unsigned char p[256];
    c2p(p, "Flute");
    EXPECT_EQ(P(p), "Flute");
    EXPECT_EQ(p2ansi(p).std_str(), "Flute");
    std::string longer(300, 'x');
    c2p(p, longer.c_str());
    EXPECT_EQ(p[0], 255);
    c2p(p, "");
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p2ansi(p).std_str(), "");
}

TEST(HvxPStrings, CatKeeps255AndSaysWhetherAllFit) {
    unsigned char to[256], from[256];
    c2p(to, std::string(200, 'a').c_str());
    c2p(from, std::string(200, 'b').c_str());
    EXPECT_FALSE(PStrCat(to, from));
    // The length byte can't exceed 255, so after 200 characters only 55 of the second text fit,
    // and the false result reports the cut.
    EXPECT_EQ(P(to), std::string(200, 'a') + std::string(55, 'b'));
    c2p(to, "ab");
    c2p(from, "cd");
    EXPECT_TRUE(PStrCat(to, from));
    EXPECT_EQ(P(to), "abcd");
}

TEST(HvxPStrings, ChrFindsTheFirstWithinTheLength) {
    unsigned char p[256];
    c2p(p, "a:b:c");
    // Positions count from 1, which is also the index into the buffer; that leaves 0 free to mean
    // not found.
    EXPECT_EQ(PStrChr(p, ':'), 2);
    EXPECT_EQ(PStrChr(p, 'z'), 0);
    p[0] = 1; // the rest lies beyond the length
    EXPECT_EQ(PStrChr(p, ':'), 0);
}

TEST(HvxPStrings, BlockMoveOverlapsAndIgnoresNonPositive) {
    char b[] = "abcdef";
    // Source comes first, destination second. The ranges overlap, so a plain forward copy would
    // read bytes it had already overwritten and give "ababaf".
    BlockMove(b, b + 2, 3);
    EXPECT_STREQ(b, "ababcf");
    BlockMove(b + 1, b, 0);
    BlockMove(b + 1, b, -4);
    EXPECT_STREQ(b, "ababcf");
}

TEST(HvxPStrings, ModDivRoundsTowardMinusInfinity) {
    struct Case {
        short a, b, r, q;
    };
    // The remainder takes the divisor's side: -7 is -3 * 3 + 2, where C++ division would give -2
    // and -1. A zero divisor gives quotient 0 and hands the dividend back as remainder.
    const Case cases[] = {{-7, 3, 2, -3}, {7, 3, 1, 2}, {-6, 3, 0, -2},
                          {-1, 7, 6, -1}, {5, 0, 5, 0}, {0, 4, 0, 0}};
    for (const auto& c : cases) {
        short r = 99, q = 99;
        UtilModDiv(c.a, c.b, &r, &q);
        EXPECT_EQ(r, c.r) << c.a << "/" << c.b;
        EXPECT_EQ(q, c.q) << c.a << "/" << c.b;
    }
}

} // namespace
