// The companion library's record wrappers and record queries against the host's store.
#include "hvx_records.h"

#include "hostyear.h"
#include "freshstore.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "rawtext.h"
#include "scriptedalerts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr uint32_t TAG_X = MAKETAG('o', 't', 'Z', 'z');
constexpr uint32_t TAG_D = MAKETAG('d', 't', 'Z', 'z');
constexpr uint32_t TAG_E = MAKETAG('e', 'd', 'Z', 'z');

struct HvxRecords : FreshStore {
    // Collects the alerts the wrappers raise, so a refusal can be checked by its text.
    ScriptedAlerts alerts;
    void TearDown() override {
        // HostYear is a global that one test moves to 2025; later tests expect the older host
        // again.
        HostYear = 1998;
        FreshStore::TearDown();
    }
};

TEST_F(HvxRecords, WrappersWriteTheHostsKeyBack) {
    int32_t v = 7, got = 0;
    // 65535 asks the host to choose the number. The argument is a reference, so the chosen number,
    // 1 in an empty store, comes back in it.
    uint16_t cmper = 65535;
    short inci = 0;
    ASSERT_NE(pHVX_CreateOther(TAG_X, cmper, inci, &v, sizeof v), 0);
    EXPECT_EQ(cmper, 1);
    ASSERT_NE(pHVX_LoadOther(TAG_X, 1, 0, &got, sizeof got), 0);
    EXPECT_EQ(got, 7);
    v = 9;
    ASSERT_NE(pHVX_SaveOther(TAG_X, 5, 0, &v, sizeof v), 0);
    // The walk goes to the next stored record, not the next number: from 1 it lands on 5 and
    // updates c. Past the last record it returns 0.
    uint16_t c = 1;
    short i = 0;
    ASSERT_NE(pHVX_NextOther(TAG_X, c, i, &got, sizeof got), 0);
    EXPECT_EQ(c, 5);
    EXPECT_EQ(got, 9);
    EXPECT_EQ(pHVX_NextOther(TAG_X, c, i, &got, sizeof got), 0);
    ASSERT_NE(pHVX_DeleteOther(TAG_X, 5, 0), 0);
    EXPECT_EQ(pHVX_LoadOther(TAG_X, 5, 0, &got, sizeof got), 0);

    ASSERT_NE(pHVX_SaveDetail(TAG_D, 3, 4, &v, sizeof v), 0);
    // got still holds 9 from the walk above; clearing it makes the 9 below proof of a real load.
    got = 0;
    ASSERT_NE(pHVX_LoadDetail(TAG_D, 3, 4, &got, sizeof got), 0);
    EXPECT_EQ(got, 9);
    ASSERT_NE(pHVX_DeleteDetail(TAG_D, 3, 4), 0);
    EXPECT_EQ(pHVX_LoadDetail(TAG_D, 3, 4, &got, sizeof got), 0);

    int entry = 12;
    short einci = -1;
    ASSERT_NE(pHVX_CreateEntryDetail(TAG_E, entry, einci, &v, sizeof v), 0);
    // -1 asks for the next free index. It has to be set again because the create writes its choice
    // back; the assignment yields the variable itself, so the result still arrives in einci, now
    // 1.
    ASSERT_NE(pHVX_CreateEntryDetail(TAG_E, entry, einci = -1, &v, sizeof v), 0);
    EXPECT_EQ(entry, 12);
    EXPECT_EQ(einci, 1);
    ASSERT_NE(pHVX_LoadEntryDetail(TAG_E, 12, 1, &got, sizeof got), 0);
}

TEST_F(HvxRecords, RawTextsAreEightBitTextsInTheHost) {
    short number = -1;
    ASSERT_NE(pHVX_SetRawText(number, "Fl\x9Ate", TAG_RAWTEXT_BLOCK), 0); // Mac OS Roman o-umlaut
    EXPECT_EQ(number, 1);
    char text[32];
    ASSERT_NE(pHVX_GetRawText(1, text, sizeof text, TAG_RAWTEXT_BLOCK), 0);
    EXPECT_STREQ(text, "Fl\x9Ate");
    // The host keeps it as the same text, so UTF-16 readers see it too.
    unsigned short wide[32];
    ASSERT_TRUE(fx_getrawtext(1, wide, 32, TAG_RAWTEXT_BLOCK, 0));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wide)), u"Fl\u00F6te");
    // Cut to the buffer; a missing text is empty.
    char small[3];
    // Three bytes hold two characters and the terminator.
    pHVX_GetRawText(1, small, sizeof small, TAG_RAWTEXT_BLOCK);
    EXPECT_STREQ(small, "Fl");
    // text still holds the earlier string, so the empty result shows that a failed read clears the
    // buffer instead of leaving old contents.
    EXPECT_EQ(pHVX_GetRawText(2, text, sizeof text, TAG_RAWTEXT_BLOCK), 0);
    EXPECT_STREQ(text, "");
}

// Loads and saves through the older system layout, which the caller must prove by size and
// version. A save has to reach the same record that the 2005 layout reads.
TEST_F(HvxRecords, OldSystemLayoutChecksItsCallerAndWritesTheSystem) {
    EDTStaffSystemSpec2005 s;
    s.firstMeasure = 1;
    s.nextMeasure = 3;
    s.leftMargin = 20;
    ASSERT_TRUE(fx_savestaffsystemspec(1, s));
    EDTStaffSystemSpec old;
    // Each refused load raises one alert naming the check that failed: first the size, then the
    // version.
    EXPECT_EQ(pHVX_LoadStaffSystemSpec(1, &old, 28, FXT_VERSION_2K1_BASE), 0);
    EXPECT_EQ(pHVX_LoadStaffSystemSpec(1, &old, sizeof old, 0x19000000), 0);
    ASSERT_EQ(alerts.Transcript().size(), 2u);
    EXPECT_EQ(alerts.Transcript()[0].text, "A function expects sizeof(EDTStaffSystemSpec2001)");
    EXPECT_EQ(alerts.Transcript()[1].text, "A function expects FXT_VERSION_2K1_BASE");
    ASSERT_NE(pHVX_LoadStaffSystemSpec(1, &old, sizeof old, FXT_VERSION_2K1_BASE), 0);
    EXPECT_EQ(+old.leftMargin, 20);

    old.leftMargin = 44;
    // The three refused saves each miss one condition of the accepted one further down: here the
    // host year, then the version 0x6000200, then the structure size.
    EXPECT_EQ(pHVX_SaveStaffSystemSpec(1, &old, sizeof old, 0x6000200), 0); // an old host
    HostYear = 2025;
    EXPECT_EQ(pHVX_SaveStaffSystemSpec(1, &old, sizeof old, 0x6000100), 0);
    EXPECT_EQ(pHVX_SaveStaffSystemSpec(1, &old, 28, 0x6000200), 0);
    ASSERT_NE(pHVX_SaveStaffSystemSpec(1, &old, sizeof old, 0x6000200), 0);
    ASSERT_NE(pHVX_LoadStaffSystemSpec2005(1, &s), 0);
    EXPECT_EQ(+s.leftMargin, 44);
    // The save through the old layout changes the margin and must carry the measure range through
    // unharmed.
    EXPECT_EQ(+s.nextMeasure, 3);
    EXPECT_EQ(pHVX_SaveStaffSystemSpec2005(1, nullptr), 0);
    EXPECT_EQ(pHVX_GetIUListForSystem(1), 1);
    // System 2 was not saved; 65535 stands for no list, whereas the stored system 1 gives 1.
    EXPECT_EQ(pHVX_GetIUListForSystem(2), 65535);
}

// The part flag comes from a 16-bit value at byte 8 of record 65534: -8 reads as a part in use, 0
// as none, and so does a missing record.
TEST_F(HvxRecords, PartFlagAndStaffReduction) {
    EXPECT_EQ(pHVX_ExtractedPartIsUsed(), 0);
    uint8_t part[12] = {};
    const int16_t parts = -8;
    std::memcpy(part + 8, &parts, 2);
    ASSERT_TRUE(fx_saveother(MAKETAG('o', 't', '2', '3'), 65534, 0, part, sizeof part));
    EXPECT_EQ(pHVX_ExtractedPartIsUsed(), 1);
    const int16_t score = 0;
    std::memcpy(part + 8, &score, 2);
    ASSERT_TRUE(fx_saveother(MAKETAG('o', 't', '2', '3'), 65534, 0, part, sizeof part));
    EXPECT_EQ(pHVX_ExtractedPartIsUsed(), 0);

    // Without a record the staff stands at 100 percent; once one exists, its first byte, 75, is
    // the answer.
    EXPECT_EQ(pHVX_GetStaffEnduction(2, 3), 100);
    uint8_t lp[10] = {75};
    ASSERT_TRUE(fx_savedetail(MAKETAG('d', 't', 'L', 'P'), 2, 3, lp, sizeof lp, 0));
    EXPECT_EQ(pHVX_GetStaffEnduction(2, 3), 75);
}

} // namespace
