// The harp diagram's and change markings' texts, and the walk's order of simultaneous entries.
#include <gtest/gtest.h>

#include "harppedaling.h"

namespace {

// Checks three functions against fixed inputs: two turn pedal settings into text and one compares
// entries. No score is built, so each expectation depends only on the arguments beside it.
TEST(HarpDiagramText, ReadsDCBThenEFGAWithUnknownPedalsFlat) {
    struct Case {
        // Indexed by letter with C at 0, which is not the order of the text. In the last row D at
        // 1 gives '1', C at -1 gives '7' and B at 0 gives '4', hence 174 before the separator.
        int pedals[7];
        bool pedalFont;
        const char* text;
    } const cases[] = {
        {{0, 0, 0, 0, 0, 0, 0}, false, "OOOPOOOO"},
        {{0, 0, 0, 0, 0, 0, 0}, true, "444|4444"},
        {{0, 0, 0, 1, 0, 0, 2}, false, "OOoPOpOO"},
        {{-1, 1, 0, 0, -1, 1, 0}, true, "174|4471"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HarpDiagramText(c.pedals, c.pedalFont), c.text);
}

TEST(HarpChangeText, NamesTheLetterAndItsPedal) {
    EXPECT_EQ(HarpChangeText(3, 1, false), "Fs");
    EXPECT_EQ(HarpChangeText(6, -1, false), "Bf");
    EXPECT_EQ(HarpChangeText(0, 0, false), "Cn");
    EXPECT_EQ(HarpChangeText(3, 1, true), "V");
    EXPECT_EQ(HarpChangeText(6, -1, true), "U");
    EXPECT_EQ(HarpChangeText(0, 0, true), "A");
}

TEST(EntryLessThan, OrdersByPositionThenStaffThenLayer) {
    EXENTRY a{}, b{}, c{};
    a.elldur = 512;
    b.elldur = 512;
    c.elldur = 0;
    // The entry named earlier has the highest numbers everywhere but in elldur, so it comes first
    // only if the position is compared before them. In upperStaff the 1 in the third member
    // outranks the 3 in the second.
    const TEntry lowLayer{&a, 1, 2, 0}, highLayer{&b, 1, 2, 1}, upperStaff{&b, 3, 1, 3}, earlier{&c, 9, 9, 3};
    EXPECT_TRUE(EntryLessThan(earlier, lowLayer));
    EXPECT_TRUE(EntryLessThan(upperStaff, lowLayer));
    EXPECT_TRUE(EntryLessThan(lowLayer, highLayer));
    EXPECT_FALSE(EntryLessThan(highLayer, lowLayer));
    // Standard sorting needs a strict order, which answers false for equal entries.
    EXPECT_FALSE(EntryLessThan(lowLayer, lowLayer));
}

} // namespace
