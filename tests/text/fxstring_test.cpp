// The fx_str functions on zero-terminated UTF-16 texts, and fx_sprintf.
#include "fxstring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "u16literal.h"

namespace {

// A zero-terminated copy that outlives the expression.
struct Z {
    // U stops before the literal's zero, so the terminator the fx_ functions look for is added
    // here.
    explicit Z(const char16_t* s) : units(U(s)) { units.push_back(0); }
    // The pointer is good only while the Z lives. A temporary such as Z(u"ca") lasts to the end of
    // the full expression, which is long enough for the call it is passed to.
    const unsigned short* p() const { return units.data(); }
    eu16stdstring units;
};

// A buffer filled with a marker unit, to see what was written.
std::vector<unsigned short> Marked(std::size_t n) {
    // 0x7777 occurs in none of the texts used here, so a unit that still holds it was not written.
    return std::vector<unsigned short>(n, 0x7777);
}

TEST(FxString, LengthAndSearch) {
    const Z abc(u"abcabc");
    EXPECT_EQ(fx_strlen(abc.p()), 6u);
    EXPECT_EQ(fx_strlen(nullptr), 0u);
    EXPECT_EQ(fx_strchr(abc.p(), 'c'), abc.p() + 2);
    EXPECT_EQ(fx_strchr(abc.p(), 'z'), nullptr);
    // Searching for 0 finds the terminator itself, as strchr does, and not nullptr.
    EXPECT_EQ(fx_strchr(abc.p(), 0), abc.p() + 6);
    EXPECT_EQ(fx_strstr(abc.p(), Z(u"ca").p()), abc.p() + 2);
    // An empty search text matches at the start.
    EXPECT_EQ(fx_strstr(abc.p(), Z(u"").p()), abc.p());
    EXPECT_EQ(fx_strstr(abc.p(), Z(u"cab c").p()), nullptr);
    EXPECT_EQ(fx_strstr(abc.p(), Z(u"abcabcd").p()), nullptr);
}

// cmp is the result over the whole texts and ncmp the result over at most n units. Both are
// compared exactly, so a mere difference of units would not pass for -1 or 1.
struct CmpCase {
    const char16_t *a, *b;
    std::size_t n;
    int cmp, ncmp;
};

TEST(FxString, CompareUnsigned) {
    for (const CmpCase& c :
         {CmpCase{u"a", u"ab", 9, -1, -1}, CmpCase{u"ab", u"a", 9, 1, 1}, CmpCase{u"abc", u"abc", 9, 0, 0},
          CmpCase{u"abc", u"abd", 2, -1, 0}, CmpCase{u"x", u"y", 0, -1, 0}, CmpCase{u"\uff00", u"a", 1, 1, 1},
          CmpCase{u"", u"", 3, 0, 0}}) {
        EXPECT_EQ(fx_strcmp(Z(c.a).p(), Z(c.b).p()), c.cmp) << Show(U(c.a)) << " " << Show(U(c.b));
        EXPECT_EQ(fx_strncmp(Z(c.a).p(), Z(c.b).p(), c.n), c.ncmp) << Show(U(c.a)) << " " << c.n;
    }
}

TEST(FxString, BoundedCopyAndAppendStayInTheirRoom) {
    auto dst = Marked(6);
    // The room counts the zero, so 4 units take "abc" and the terminator, and dst[4] keeps its
    // marker.
    fx_strcpy(dst.data(), 4, Z(u"abcdef").p());
    EXPECT_EQ(eu16string(dst.data()), U(u"abc"));
    EXPECT_EQ(dst[4], 0x7777);

    dst = Marked(6);
    fx_strcpy(dst.data(), 0, Z(u"abc").p());
    EXPECT_EQ(dst[0], 0x7777);

    dst = Marked(8);
    fx_strcpy(dst.data(), Z(u"ab").p());
    // The room is that of the whole target and not what may be added: "ab" is there already, so 6
    // leaves space for "cde" and the zero.
    fx_strcat(dst.data(), 6, Z(u"cdefgh").p());
    EXPECT_EQ(eu16string(dst.data()), U(u"abcde"));
    EXPECT_EQ(dst[6], 0x7777);

    dst = Marked(4); // no zero within the room: the text ends at its last unit
    fx_strcat(dst.data(), 4, Z(u"x").p());
    EXPECT_EQ(dst[3], 0);

    dst = Marked(8);
    fx_strcpy(dst.data(), 8, Z(u"ab").p());
    fx_strcat(dst.data(), 8, Z(u"cd").p());
    EXPECT_EQ(eu16string(dst.data()), U(u"abcd"));
}

TEST(FxString, StrncpyPadsWithZerosButDoesNotTerminateAFullCopy) {
    auto dst = Marked(6);
    // The count is used up in full: two letters and three zeros make 5, and the sixth unit keeps
    // its marker. In the second copy the 3 units are all letters, so no zero follows and dst must
    // not be read as a terminated text.
    fx_strncpy(dst.data(), Z(u"ab").p(), 5);
    EXPECT_EQ(std::vector<unsigned short>(dst.begin(), dst.end()),
              (std::vector<unsigned short>{'a', 'b', 0, 0, 0, 0x7777}));
    dst = Marked(6);
    fx_strncpy(dst.data(), Z(u"abcdef").p(), 3);
    EXPECT_EQ(std::vector<unsigned short>(dst.begin(), dst.end()),
              (std::vector<unsigned short>{'a', 'b', 'c', 0x7777, 0x7777, 0x7777}));
}

TEST(FxString, SprintfFormatsTheKitsConversions) {
    unsigned short dst[64];
    const Z name(u"Times \u00e9");
    // The result counts UTF-16 units without the zero: 14 for the font command, 9 for the size and
    // 7 for the last one make 30.
    EXPECT_EQ(fx_sprintf(dst, 64, Z(u"^font(%S)^size(%d)^nfx(%d)").p(), name.p(), 14, 2), 30);
    EXPECT_EQ(eu16string(dst), U(u"^font(Times \u00e9)^size(14)^nfx(2)"));
    // %s takes an 8-bit text and decodes it as Mac Roman, so byte 0x8e arrives as U+00E9. %S above
    // takes UTF-16.
    fx_sprintf(dst, 64, Z(u"%c%s%c|%ld|%%").p(), '^', "size\x8e", '(', -123456789012L);
    EXPECT_EQ(eu16string(dst), U(u"^size\u00e9(|-123456789012|%"));
}

TEST(FxString, SprintfCutsAtItsRoom) {
    auto dst = Marked(8);
    EXPECT_EQ(fx_sprintf(dst.data(), 5, Z(u"%S!").p(), Z(u"abcdef").p()), 4);
    EXPECT_EQ(eu16string(dst.data()), U(u"abcd"));
    EXPECT_EQ(dst[5], 0x7777);
    EXPECT_EQ(fx_sprintf(dst.data(), 1, Z(u"abc").p()), 0);
    EXPECT_EQ(dst[0], 0);
    // The call before wrote the terminator here, so the marker is put back to show that a room of
    // 0 writes nothing.
    dst[0] = 0x7777;
    EXPECT_EQ(fx_sprintf(dst.data(), 0, Z(u"abc").p()), 0);
    EXPECT_EQ(dst[0], 0x7777);
}

} // namespace
