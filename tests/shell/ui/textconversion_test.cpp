// Text clean-up and German letters between Latin-1 and Mac OS Roman.
#include <gtest/gtest.h>

#include "textconversion.h"

#include <string>

// Checks the clean-up of texts and the exchange of German letters between Latin-1 and Mac OS
// Roman. The clean function returns a new text and leaves its argument alone, while toMac and
// toWin rewrite the buffer they are given. toMacRO returns a converted copy of limited length
// instead.
TEST(Clean, RemovesAcceleratorsBackspaceRunsAndCutsAtTabs) {
    struct Case {
        std::string text;
        bool cutAtTab;
        std::string expected;
    } cases[] = {
        {"C&opy", false, "Copy"},
        {"a&&b", false, "ab"},
        {"&", false, ""},
        {"Go\tCmd-G", false, "Go\tCmd-G"},
        {"G&o\tCmd-G", true, "Go"},
        {"no tab", true, "no tab"},
        {"ab\b" + std::string(99, 'x') + "cd", false, "abcd"},
        {"ab\bxyz", false, "ab"},
    };
    for (const Case& c : cases) {
        // A backspace is removed with the 99 characters after it, which joins "ab" and "cd". If
        // fewer follow, the text ends there: "ab\bxyz" gives "ab".
        EXPECT_EQ(clean(AnsiString(c.text), c.cutAtTab), AnsiString(c.expected)) << c.text;
        eu16string wide(c.text.c_str()), expected(c.expected.c_str());
        EXPECT_EQ(clean(wide, c.cutAtTab), expected) << c.text;
    }
    AnsiString keep("C&opy");
    clean(keep, false);
    EXPECT_EQ(keep, AnsiString("C&opy")) << "the caller's text is unchanged";
}

TEST(GermanLetters, LatinOneAndMacRomanBothWays) {
    struct Case {
        unsigned char latin1, mac;
        bool back;
    } cases[] = {{0xC4, 0x80, true}, {0xD6, 0x85, true},  {0xDC, 0x86, true},
                 {0xDF, 0xA7, true}, {0xE4, 0x8A, true},  {0xE8, 0x8F, false},
                 {0xF6, 0x9A, true}, {0xF9, 0x9D, false}, {0xFC, 0x9F, true}};
    for (const Case& c : cases) {
        char t[] = {'a', char(c.latin1), 'z', 0};
        // For char pointers this compares addresses, so it shows that toMac returns the very
        // buffer it was given.
        EXPECT_EQ(toMac(t), t);
        EXPECT_EQ((unsigned char)t[1], c.mac) << int(c.latin1);
        toWin(t);
        // 0xE8 and 0xF9 are converted one way only: toWin leaves their Mac bytes 0x8F and 0x9D as
        // they are.
        EXPECT_EQ((unsigned char)t[1], c.back ? c.latin1 : c.mac) << int(c.latin1);
    }
    char other[] = "\xA9x";
    toMac(other);
    EXPECT_EQ(std::string(other), "\xA9x");
    EXPECT_EQ(toMac(nullptr), nullptr);
    EXPECT_EQ(toMacRO(nullptr), nullptr);
}

TEST(GermanLetters, ToMacROCopiesAtMost999Bytes) {
    std::string big(1500, '\xE4');
    const char* r = toMacRO(big.c_str());
    EXPECT_EQ(std::string(r), std::string(999, '\x8A'));
    EXPECT_EQ(big[0], '\xE4') << "the argument is not changed";
}
