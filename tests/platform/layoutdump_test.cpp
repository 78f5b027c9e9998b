// The score's structure as `muvora dump --layout` prints it.
#include "freshstore.h"

#include <cstring>
#include <string>

#include "layout/layout.h"
#include "layout/layoutdump.h"
#include "pdk_records_layout.h"
#include "pdk_records_score.h"
#include "pdk_records_specs.h"
#include "pdk_records_text.h"
#include "score/stafflists.h"
#include "store/tagregistry.h"

namespace {

template <typename T> host::Bytes Image(const T& rec) {
    host::Bytes b(sizeof rec);
    std::memcpy(b.data(), &rec, sizeof rec);
    return b;
}

// A text block numbered n whose raw text (number n) holds the ASCII text as UTF-16.
int16_t Text(int16_t n, const std::string& text) {
    EDTTextBlock2004 tb;
    tb.rawText = n;
    tb.textType = TEXTTYPE_BLOCK;
    host::TheStore().Put(host::TAG_TEXT_BLOCK, {uint32_t(n), 0, 0}, Image(tb));
    host::Bytes raw;
    for (char c : text + '\0') {
        raw.push_back(uint8_t(c)); // a byte as the character of that number
        raw.push_back(0);
    }
    host::TheStore().Put(MAKETAG('t', 'x', 'b', 'l'), {uint32_t(n), 0, 0}, raw);
    return n;
}

using LayoutDump = FreshStore;

TEST_F(LayoutDump, StavesGroupsSystemsAndPages) {
    for (int s = 1; s <= 3; ++s) {
        EDTStaffSpec2014 spec;
        if (s == 1) spec.fullName = Text(1, "Flute");
        host::TheStore().Put(host::TAG_STAFF_SPEC, {uint32_t(s), 0, 0}, Image(spec));
        EDTInstrumentUsed slot;
        slot.inst = int16_t(s);
        slot.separ = -300 * (s - 1);
        host::TheStore().Put(host::TAG_STAFF_LIST_SLOT, {0, 0, s - 1}, Image(slot));
    }
    EDTGroupSpec group;
    group.startInst = 1;
    group.endInst = 2;
    group.abbrvNameID = Text(2, "Ww.");
    host::TheStore().Put(host::score::TAG_GROUP_SPEC, {0, 4, 0}, Image(group));
    group.endInst = 3;
    group.abbrvNameID = 0;
    host::TheStore().Put(host::score::TAG_GROUP_SPEC, {0, 5, 0}, Image(group));
    EDTMeasureSpec2014 measure;
    measure.width = 900;
    for (uint32_t m = 1; m <= 6; ++m)
        host::TheStore().Put(host::TAG_MEASURE_SPEC, {m, 0, 0}, Image(measure));
    EDTMeasureGroupLock lock;
    lock.end = 6;
    host::TheStore().Put(TAG_MEASURE_GROUP_LOCK, {3, 0, 0}, Image(lock));
    EDTPageSpec page = host::layout::DefaultPage();
    page.height = 2100; // two systems of three staves (888 EVPU each) to a page
    host::TheStore().Put(TAG_PAGE_SPEC, {1, 0, 0}, Image(page));
    page.firstSystem = -1;
    host::TheStore().Put(TAG_PAGE_SPEC, {2, 0, 0}, Image(page));
    host::layout::UpdateLayout();
    EDTInstrumentUsed own;
    own.inst = 3;
    host::TheStore().Put(host::TAG_STAFF_LIST_SLOT, {2, 0, 0}, Image(own));
    host::TheStore().Erase(host::TAG_STAFF_LIST_SLOT, {2, 0, 1});
    host::TheStore().Erase(host::TAG_STAFF_LIST_SLOT, {2, 0, 2});
    EDTStaffSystemSpec2005 empty;
    host::TheStore().Put(host::TAG_SYSTEM_SPEC, {4, 0, 0}, Image(empty));

    EXPECT_EQ(host::layout::DumpLayout(), "staff 1 \"Flute\" at 0\n"
                                          "staff 2 at -300\n"
                                          "staff 3 at -600\n"
                                          "group 4 staves 1-2 \"Ww.\"\n"
                                          "group 5 staves 1-3\n"
                                          "system 1 measures 1-2 staves 1 2 3 margins 0 0\n"
                                          // its own list: staff 3 at the top, where the score has it lower
                                          "system 2 measures 3-5 staves 3@0 margins 0 0 locked\n"
                                          "system 3 measures 6-6 staves 1 2 3 margins 0 0\n"
                                          "system 4 measures none staves 1 2 3 margins 0 0\n"
                                          "page 1 systems 1-2 size 2448x2100\n"
                                          "page 2 blank size 2448x2100\n"
                                          "page 3 systems 3-4 size 2448x2100\n");
}

// A name is shown as messages quote a text: its control bytes (a terminal's escape sequence) as
// \xNN, its other characters as they are, and a long one cut short with "...".
TEST_F(LayoutDump, NamesShowNoControlByteAndALongOneCutShort) {
    const struct {
        const char* name; // each character one UTF-16 unit
        const char* shown;
    } cases[] = {
        {"a\x1B]0;title\x07"
         "b\x7F",
         "\"a\\x1B]0;title\\x07b\\x7F\""},
        {"Fl\xFBte\x9B", "\"Fl\xC3\xBBte\\xC2\\x9B\""}, // U+009B would be a terminal's CSI
        {"Ob\toe", "\"Ob\\x09oe\""},
        {"0123456789012345678901234567890123456789X", "\"0123456789012345678901234567890123456789...\""},
    };
    for (const auto& c : cases) {
        FreshStore::Reset();
        EDTStaffSpec2014 spec;
        spec.fullName = Text(1, c.name);
        host::TheStore().Put(host::TAG_STAFF_SPEC, {1, 0, 0}, Image(spec));
        EDTInstrumentUsed slot;
        slot.inst = 1;
        host::TheStore().Put(host::TAG_STAFF_LIST_SLOT, {0, 0, 0}, Image(slot));
        const std::string listing = host::layout::DumpLayout();
        EXPECT_EQ(listing.substr(0, listing.find('\n')), std::string("staff 1 ") + c.shown + " at 0")
            << c.shown;
    }
}

} // namespace
