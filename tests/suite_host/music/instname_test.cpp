// Staff names: the full or abbreviated name, the other one standing in when the first is empty.
#include "instname.h"

#include "eu16string.h"
#include "fxgeneric.h"
#include "pdk_records_specs.h"
#include "store/store.h"
#include "textblock.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr unsigned int SOIS = MAKETAG('S', 'O', 'I', 'S');

// Copies the units up to the terminating zero. The copy matters because the name functions share a
// buffer that a later call may overwrite.
std::u16string Units(const unsigned short* s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s));
}

// Stores the text as a new block and returns its number. Both numbers start at -1, and the call
// fills in block, which the staff specification then refers to.
short Block(const char16_t* text) {
    EDTTextBlock2004 tb;
    tb.rawText = -1;
    short block = -1;
    EXPECT_TRUE(
        fx_puttextblock2004(block, tb, reinterpret_cast<const unsigned short*>(text), TAG_RAWTEXT_BLOCK));
    return block;
}

// A null text stores 0, meaning no block at all, while an empty string stores a real block with no
// text in it. Both count as an empty name, and the table below covers each. The function returns
// void because ASSERT_TRUE needs that.
void Staff(short staff, const char16_t* full, const char16_t* abbrev) {
    EDTStaffSpec2014 spec;
    spec.fullName = full ? Block(full) : 0;
    spec.abbrevName = abbrev ? Block(abbrev) : 0;
    ASSERT_TRUE(fx_saveother(SOIS, staff, 0, &spec, sizeof spec));
}

TEST(StaffNames, EachNameOrTheOtherWhenItIsEmpty) {
    struct Case {
        const char16_t* full;
        const char16_t* abbrev;
        std::u16string name;
        std::u16string abbrevName;
    } cases[] = {
        {u"", u"Vl.", u"Vl.", u"Vl."},
        {u"Violin", u"Vl.", u"Violin", u"Vl."},
        {u"Viola", u"", u"Viola", u"Viola"},
        {u"Oboe", nullptr, u"Oboe", u"Oboe"},
        {u"^font(Times)Fl\u00f6te", u"^size(9)Fl.", u"Fl\u00f6te", u"Fl."},
        {nullptr, nullptr, u"", u""},
    };
    for (const Case& c : cases) {
        // Every row reuses staff 3, so the store is cleared to keep one row's names out of the
        // next.
        host::TheStore().Clear();
        Staff(3, c.full, c.abbrev);
        EXPECT_EQ(Units(fx_getinstname_utf16(3)), c.name);
        EXPECT_EQ(Units(fx_getabbrevinstname_utf16(3)), c.abbrevName);
        // The char versions are converted to UTF-16 before comparing, so the o with umlaut has to
        // survive both ways.
        EXPECT_EQ(Units(eu16string(fx_getinstname(3)).c_str()), c.name);
        EXPECT_EQ(Units(eu16string(fx_getabbrevinstname(3)).c_str()), c.abbrevName);
    }
}

TEST(StaffNames, AStaffWithoutSpecificationHasNoName) {
    host::TheStore().Clear();
    Staff(1, u"Horn", u"Hn.");
    EXPECT_EQ(Units(fx_getinstname_utf16(1)), u"Horn"); // fills the shared buffer
    EXPECT_EQ(Units(fx_getinstname_utf16(2)), u"");
    // Asking for staff 1 again shows that the miss on staff 2 has not disturbed its name.
    EXPECT_STREQ(fx_getinstname(1), "Horn");
    EXPECT_STREQ(fx_getabbrevinstname(2), "");
}

} // namespace
