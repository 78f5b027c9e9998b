// One layout value of a system, page or measure changed by setting, adding or scaling.
#include "hvx_changelayout.h"

#include "hostyear.h"
#include "freshstore.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "hvx_items.h"
#include "pdk_records_layout.h"

#include <gtest/gtest.h>

namespace {

// Stores one system, one page and one measure, all under number 1, with a different value in
// nearly every field so that a change to the wrong one shows. The year is set to 2025 because
// system items are left alone at 1998.
struct HvxChangeLayout : FreshStore {
    void SetUp() override {
        FreshStore::SetUp();
        HostYear = 2025;
        EDTStaffSystemSpec2005 s;
        s.leftMargin = 40;
        s.rightMargin = -30;
        // Stored negative, but items 1 and 9 work on the positive distance: setting 90 stores -90,
        // and adding 20 to 200 stores -220.
        s.word6 = -200;
        s.word20 = -10;
        s.firstMeasure = 1;
        s.nextMeasure = 2;
        ASSERT_TRUE(fx_savestaffsystemspec(1, s));
        EDTPageSpec p;
        p.height = 3168;
        p.width = 2448;
        p.topMargin = -144;
        p.leftMargin = 144;
        p.bottomMargin = 144;
        p.rightMargin = -144;
        ASSERT_TRUE(fx_saveother(TAG_PAGE_SPEC, 1, 0, &p, sizeof p));
        EDTMeasureSpec2014 m;
        m.width = 300;
        ASSERT_TRUE(fx_savemeasurespec(1, m));
    }
    void TearDown() override {
        HostYear = 1998;
        FreshStore::TearDown();
    }
    // Reads the records back from the store, so it sees what was really saved. Its item numbers
    // must match those of pHVX_ChangeLayoutInfo; any number not listed falls to the right margin
    // of the system, which is item 11.
    static int Field(short item) {
        EDTStaffSystemSpec2005 s;
        EDTPageSpec p;
        EDTMeasureSpec2014 m;
        fx_loadstaffsystemspec(1, s);
        fx_loadother(TAG_PAGE_SPEC, 1, 0, &p, sizeof p);
        fx_loadmeasurespec(1, m);
        switch (item) {
        case 1:
            return s.word6;
        case 2:
            return p.leftMargin;
        case 3:
            return p.topMargin;
        case 4:
            return p.rightMargin;
        case 5:
            return p.bottomMargin;
        case 6:
            return m.width;
        case 7:
            return p.height;
        case 8:
            return p.width;
        case 9:
            return s.word20;
        case 10:
            return s.leftMargin;
        default:
            return s.rightMargin;
        }
    }
};

TEST_F(HvxChangeLayout, EachItemChangesItsFieldByTheMode) {
    struct Case {
        short item;
        int value;
        HVX_LAYOUTCHANGEMODE mode;
        int field; // afterwards
    };
    // The page margins keep their sign: adding 10 to -144 gives -134. Percentages drop the
    // fraction, as 33 percent of 144 is 47.52 and becomes 47. The width of 100000 shows that a
    // value beyond 16 bits survives.
    const Case cases[] = {
        {1, 50, HVX_LAYOUT_PERCENT, -100}, // acts on 200, the negation
        {1, 20, HVX_LAYOUT_ADD, -220},       {1, 90, HVX_LAYOUT_SET, -90},
        {2, 50, HVX_LAYOUT_PERCENT, 72},     {3, 10, HVX_LAYOUT_ADD, -134},
        {4, -100, HVX_LAYOUT_SET, -100},     {5, 33, HVX_LAYOUT_PERCENT, 47},
        {6, 50, HVX_LAYOUT_ADD, 350},        {7, 200, HVX_LAYOUT_PERCENT, 6336},
        {8, 100000, HVX_LAYOUT_SET, 100000}, {9, 5, HVX_LAYOUT_ADD, -15},
        {10, 3, HVX_LAYOUT_ADD, 43},         {11, 50, HVX_LAYOUT_PERCENT, -15},
    };
    for (const auto& c : cases) {
        // Puts the original values back before each case; otherwise the three changes to item 1
        // would build on one another.
        SetUp();
        ASSERT_EQ(pHVX_ChangeLayoutInfo(c.item, c.value, 1, c.mode, 0), HVX_OK) << c.item;
        EXPECT_EQ(Field(c.item), c.field) << "item " << c.item << " mode " << c.mode;
    }
}

TEST_F(HvxChangeLayout, RefusesUnknownItemsModesAndMissingRecords) {
    EXPECT_EQ(pHVX_ChangeLayoutInfo(0, 1, 1, HVX_LAYOUT_SET, 0), HVX_UNKNOWN_ITEM);
    EXPECT_EQ(pHVX_ChangeLayoutInfo(12, 1, 1, HVX_LAYOUT_SET, 0), HVX_UNKNOWN_ITEM);
    // Item 2 and page 1 both exist, so only the mode can be the reason for the refusal. The check
    // that follows shows the margin still at its original 144.
    EXPECT_EQ(pHVX_ChangeLayoutInfo(2, 1, 1, HVX_LAYOUTCHANGEMODE(3), 0), HVX_UNKNOWN_ITEM);
    EXPECT_EQ(Field(2), 144);
    // Only number 1 was stored, so page 2, system 2 and measure 9 cover a missing record of each
    // of the three kinds.
    EXPECT_EQ(pHVX_ChangeLayoutInfo(2, 1, 2, HVX_LAYOUT_SET, 0), HVX_RECORD_MISSING);
    EXPECT_EQ(pHVX_ChangeLayoutInfo(10, 1, 2, HVX_LAYOUT_SET, 0), HVX_RECORD_MISSING);
    EXPECT_EQ(pHVX_ChangeLayoutInfo(6, 1, 9, HVX_LAYOUT_SET, 0), HVX_RECORD_MISSING);
}

TEST_F(HvxChangeLayout, SystemItemsDoNothingOnOldHosts) {
    // Set after SetUp, which stored the records under 2025.
    HostYear = 1998;
    // Reports HVX_OK although nothing is written, so a caller cannot tell from the result that a
    // system item was skipped.
    EXPECT_EQ(pHVX_ChangeLayoutInfo(10, 99, 1, HVX_LAYOUT_SET, 0), HVX_OK);
    EXPECT_EQ(Field(10), 40);
    EXPECT_EQ(pHVX_ChangeLayoutInfo(2, 99, 1, HVX_LAYOUT_SET, 0), HVX_OK); // pages still change
    EXPECT_EQ(Field(2), 99);
}

} // namespace
