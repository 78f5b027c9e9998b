// Find-or-create lookups against the host's store: a second call finds what the first created.
#include "freshstore.h"

#include "doc/document.h"
#include "findorcreate.h"
#include "fxgeneric.h"

#include <vector>

namespace {

using FindOrCreate = FreshStore;

// Only the symbol and the tail byte vary between calls; field18 is the same in all, so a new
// number can come only from the symbol.
EDTArticulationDefinition2012 Articulation(int32_t symbol, uint8_t tail) {
    EDTArticulationDefinition2012 d;
    d.mainSymbol = symbol;
    d.field18 = 3;
    d.bytes26[33] = tail; // within the last 10 bytes, which are not compared
    return d;
}

TEST_F(FindOrCreate, Articulation) {
    int first = FindOrCreateArticulation(Articulation(100, 0));
    // Numbering starts at 1 in an empty store, and the next distinct definition gets 2.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(FindOrCreateArticulation(Articulation(100, 0)), first);
    EXPECT_EQ(FindOrCreateArticulation(Articulation(100, 9)), first); // differs only in the last 10 bytes
    int second = FindOrCreateArticulation(Articulation(101, 0));
    EXPECT_EQ(second, 2);
    EXPECT_EQ(FindOrCreateArticulation(Articulation(101, 0)), second);
    // Looks up the older definition once a newer one exists, so the search cannot just compare
    // with the last record.
    EXPECT_EQ(FindOrCreateArticulation(Articulation(100, 0)), first);
}

// field4 is the field the suffix lookup ignores, hence its own parameter. field14 stays at 7 so
// that it never causes a difference.
EDTChordSuffix2012 Element(uint32_t symbol, int16_t field4 = 0) {
    EDTChordSuffix2012 e;
    e.symbol = symbol;
    e.field4 = field4;
    e.field14 = 7;
    return e;
}

TEST_F(FindOrCreate, ChordSuffix) {
    std::vector<EDTChordSuffix2012> maj7{Element('m'), Element('7')};
    int id = FindOrCreateChordSuffix(maj7);
    EXPECT_EQ(id, 1);
    std::vector<EDTChordSuffix2012> stored;
    ASSERT_TRUE(fx_loadchordsuffix(id, stored));
    ASSERT_EQ(stored.size(), 2u);
    // The unary + passes a copy of the field's value, as EXPECT_EQ takes its arguments by
    // reference.
    EXPECT_EQ(+stored[1].symbol, uint32_t('7'));

    std::vector<EDTChordSuffix2012> again{Element('m', 55), Element('7', -3)}; // +4 is ignored
    EXPECT_EQ(FindOrCreateChordSuffix(again), id);
    std::vector<EDTChordSuffix2012> prefix{Element('m')};
    EXPECT_EQ(FindOrCreateChordSuffix(prefix), 2); // a shorter run is another suffix
    EXPECT_EQ(FindOrCreateChordSuffix(prefix), 2);
}

TEST_F(FindOrCreate, SavingAShorterSuffixDropsTheTail) {
    std::vector<EDTChordSuffix2012> three{Element('a'), Element('b'), Element('c')};
    // 65535 asks for a new number, which the call writes back into id. The next save passes that 1
    // and so replaces the same suffix instead of making another.
    int id = 65535;
    ASSERT_TRUE(fx_savechordsuffix(id, three));
    EXPECT_EQ(id, 1);
    std::vector<EDTChordSuffix2012> one{Element('z')};
    ASSERT_TRUE(fx_savechordsuffix(id, one));
    std::vector<EDTChordSuffix2012> stored;
    ASSERT_TRUE(fx_loadchordsuffix(id, stored));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(+stored[0].symbol, uint32_t('z'));
}

TEST_F(FindOrCreate, AShorterSuffixLeavesNoStaleElementInTheSavedDocument) {
    std::vector<EDTChordSuffix2012> three{Element('a'), Element('b'), Element('c')};
    int id = 65535;
    ASSERT_TRUE(fx_savechordsuffix(id, three));
    std::vector<EDTChordSuffix2012> one{Element('z')};
    ASSERT_TRUE(fx_savechordsuffix(id, one));

    // Writes the store out as text and reads it into a second store, so the check covers what a
    // saved document holds and not just what fx_loadchordsuffix returns.
    host::Store saved;
    std::string error;
    ASSERT_TRUE(host::ReadDocumentText(host::DocumentText(host::TheStore()), saved, error)) << error;
    std::vector<int32_t> incis;
    for (const auto& [key, bytes] : saved.Records(TAG_CHORDSUFFIX))
        if (key.major == uint32_t(id)) incis.push_back(key.inci);
    // Incis 1 and 2 of the three-element version must be gone, leaving only the new element at 0.
    EXPECT_EQ(incis, std::vector<int32_t>{0});

    // An inci of -1 asks for the next free one under this cmper. With one element left that is 1;
    // leftovers at 1 and 2 would have changed the answer.
    int cmper = id, inci = -1;
    EDTChordSuffix2012 next = Element('n');
    ASSERT_TRUE(fx_createother(TAG_CHORDSUFFIX, cmper, inci, &next, sizeof next));
    EXPECT_EQ(inci, 1);
}

TEST(ChordSuffixEqual, SecondFieldIgnoredOnlyWhenAsked) {
    EDTChordSuffix a, b;
    // a and b now differ in field2 alone, so the last argument decides the result.
    a.field2 = 1;
    EXPECT_TRUE(ChordSuffixEqual(a, b, true));
    EXPECT_FALSE(ChordSuffixEqual(a, b, false));
    // A difference in flags counts even when the second field is ignored.
    b.flags = 4;
    EXPECT_FALSE(ChordSuffixEqual(a, b, true));
    EXPECT_TRUE(ChordSuffixEqual(Element(1, 5), Element(1, 6), true));
    EXPECT_FALSE(ChordSuffixEqual(Element(1, 5), Element(1, 6), false));
}

// Widens each char to one 16-bit unit and adds the closing 0. This suits plain ASCII only, since a
// char above 127 may be negative and would widen to a different unit.
std::vector<unsigned short> U16(const char* s) {
    std::vector<unsigned short> v(s, s + std::strlen(s));
    v.push_back(0);
    return v;
}

TEST_F(FindOrCreate, TextRepeatComparesTheWholeText) {
    struct Step {
        const char* text;
        int font, a, b, c;
        int id;
    };
    // "D.S. al Coda" and "D.S. al Fine" share their first six units.
    const std::string longText(70, 'x');
    // The steps share one store, so their order fixes the numbers. A new font gives 3, a new b
    // gives 4, the bare prefix "D.S." gives 5, and the 70-unit text gives 6 and is then found
    // again.
    const Step steps[] = {
        {"D.S. al Coda", 1, 0, 0, 0, 1}, {"D.S. al Fine", 1, 0, 0, 0, 2},   {"D.S. al Coda", 1, 0, 0, 0, 1},
        {"D.S. al Fine", 1, 0, 0, 0, 2}, {"D.S. al Coda", 2, 0, 0, 0, 3},   {"D.S. al Coda", 1, 0, 5, 0, 4},
        {"D.S.", 1, 0, 0, 0, 5},         {longText.c_str(), 1, 0, 0, 0, 6}, {longText.c_str(), 1, 0, 0, 0, 6},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << s.text << " font " << s.font << " b " << s.b);
        // The vector from U16 lives until the end of this statement, so the pointer is valid for
        // the lookup but must not be kept.
        EXPECT_EQ(FindOrCreateTextRepeat(U16(s.text).data(), s.font, s.a, s.b, s.c), s.id);
    }
}

} // namespace
