// Padded numbers, note names and the end entries of a smart shape.
#include "inttostrx.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(DocumentUtilities, IntToStrXPadsAtTheFront) {
    // The width is a minimum: 123456 in 3 is not cut. A minus sign counts towards it, so -7 in 4
    // gets two blanks, and a width of zero or less adds none.
    struct Case {
        long n;
        int width;
        const char* text;
    } cases[] = {{42, 5, "   42"},      {-7, 1, "-7"}, {-7, 4, "  -7"},
                 {123456, 3, "123456"}, {0, 0, "0"},   {5, -3, "5"}};
    for (const Case& c : cases)
        EXPECT_STREQ(IntToStrX(c.n, c.width).c_str(), c.text) << c.n << " " << c.width;
}

TEST(DocumentUtilities, NoteStringGivesTheHostsSharpName) {
    EXPECT_STREQ(NoteString(60).c_str(), "C4");
    EXPECT_STREQ(NoteString(61).c_str(), "C#4");
}

TEST(DocumentUtilities, ShapeEndEntriesAreTheWordsAt10And40) {
    EDTOldSmartShape s;
    // Different bytes throughout, so swapped ends or a wrong offset would show.
    s.termSeg1.endPt.position = 0x01020304;
    s.termSeg2.endPt.position = 0xA0B0C0D0;
    EXPECT_EQ(LeftEntry(s), 0x01020304u);
    EXPECT_EQ(RightEntry(s), 0xA0B0C0D0u);
}

} // namespace
