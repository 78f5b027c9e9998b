// The layout record of a staff system, from the host (the companion library) and from loaded lists.
#include "hvx_layout.h"

#include "../../suite_host/fakekit.h"
#include "hostyear.h"
#include "scorefixture.h"
#include "staffsystems.h"

#include <cstring>

using fixture::Slot;

namespace {

// Two systems of four measures each, with a staff list of their own and one page holding both.
// System 1 has staves 1 to 3 and system 2 has staves 1 to 4; the hidden staff and the half-hidden
// one make the ways of counting staves give different answers.
struct LayoutInfoTest : ScoreTest {
    void SetUp() override {
        ScoreTest::SetUp();
        HostYear = 2025;
        fixture::PutMeasures(8);
        EDTMeasureSpec2014 first;
        // Starts from the stored record, so the fields not set here keep the values the fixture
        // gave them.
        std::memcpy(&first, host::TheStore().Find(host::TAG_MEASURE_SPEC, {1, 0, 0})->data(), sizeof first);
        first.word20 = 0x0801;
        host::TheStore().Put(host::TAG_MEASURE_SPEC, {1, 0, 0}, fixture::Image(first));
        fixture::PutSystems({{1, 5}, {5, 9}});
        System(1, [](EDTStaffSystemSpec2005& s) {
            s.leftMargin = 50;
            s.rightMargin = -30;
            s.word0 = -100;
            s.word6 = -80;
            s.word20 = 10;
            s.word22 = 384;
        });
        fixture::PutStaff(1);
        fixture::PutStaff(2);
        fixture::PutStaff(3, nullptr, 0xC000); // hidden
        fixture::PutStaff(4, nullptr, 0x4000); // half hidden: visible to the library only
        fixture::PutList(0, {{1, -100}, {2, -400}, {3, -700}, {4, -1000}});
        fixture::PutList(1, {{1, -100}, {2, -400}, {3, -700}});
        fixture::PutList(2, {{1, -100}, {2, -400}, {3, -700}, {4, -1000}});
        fixture::PutPages({1});
    }
    void TearDown() override {
        // The host year is a global, so it is put back for the tests that follow.
        HostYear = 1998;
        ScoreTest::TearDown();
    }
    // Reads system k, lets the caller change some fields and writes the whole record back; the
    // other fields survive. The system must already be stored, since the result of Find is used
    // without a check.
    template <typename Fn> void System(uint32_t k, Fn change) {
        EDTStaffSystemSpec2005 s;
        std::memcpy(&s, host::TheStore().Find(host::TAG_SYSTEM_SPEC, {k, 0, 0})->data(), sizeof s);
        change(s);
        host::TheStore().Put(host::TAG_SYSTEM_SPEC, {k, 0, 0}, fixture::Image(s));
    }
};

TEST_F(LayoutInfoTest, FillsTheRecordFromTheHost) {
    HVX_LAYOUTINFO info;
    // A recognisable filler shows which fields the call writes: with page data requested, unused2
    // still holds 0x5A5A afterwards.
    std::memset(&info, 0x5A, sizeof info);
    ASSERT_EQ(pHVX_GetLayoutInfo(1, &info, 1), HVX_OK);
    EXPECT_EQ(+info.size, 108);
    EXPECT_EQ(+info.unused2, 0x5A5A); // not written
    // The stored value 10 comes back with its sign reversed. The unary plus hands the macro a
    // plain value instead of a reference into the record.
    EXPECT_EQ(+info.systemWord20, -10);
    EXPECT_EQ(+info.leftMargin, 50);
    EXPECT_EQ(+info.rightMargin, -30);
    // Extent 300 of the visible staves, top offset 100, above 100 and below 80.
    EXPECT_EQ(+info.staffExtent, 300);
    EXPECT_EQ(+info.height, 580);
    EXPECT_EQ(+info.above, 200);
    EXPECT_EQ(+info.below, 80);
    EXPECT_EQ(+info.percent, 100);
    EXPECT_EQ(+info.ownStaffList, 1);
    EXPECT_EQ(+info.measureFlag, 1);
    EXPECT_EQ(+info.staffList, 1);
    EXPECT_EQ(+info.staffCount, 2);
    // These are indexes into the staff list counted from 0, not staff numbers: staves 1 and 2 sit
    // at 0 and 1.
    EXPECT_EQ(+info.firstVisible, 0);
    EXPECT_EQ(+info.lastVisible, 1);
    EXPECT_EQ(+info.firstMeasure, 1);
    // The system's record stores the first measure after it, 5, so the last measure is 5 - 1.
    EXPECT_EQ(+info.lastMeasure, 4);
    EXPECT_EQ(+info.measureCount, 4);
    EXPECT_EQ(+info.page, 1);
    EXPECT_EQ(+info.pageWidth, 2448);
    EXPECT_EQ(+info.pageHeight, 3168);
    EXPECT_EQ(+info.pageInnerWidth, 2160);
    EXPECT_EQ(+info.pageInnerHeight, 2880);
    EXPECT_EQ(+info.pageFirstSystem, 1);
    EXPECT_EQ(+info.pageSystems, 2);
    EXPECT_EQ(+info.pageLastSystem, 2);
    EXPECT_EQ(+info.systemWidth, 2080); // 2160 less the system margins 50 and 30

    // Half-hidden staves count for the library.
    ASSERT_EQ(pHVX_GetLayoutInfo(2, &info, 0), HVX_OK);
    // List 2 has staves 1, 2 and 4 visible. The extent runs from -100 to -1000, and lastVisible is
    // 3 because the hidden staff 3 still takes up index 2.
    EXPECT_EQ(+info.staffCount, 3);
    EXPECT_EQ(+info.staffExtent, 900);
    EXPECT_EQ(+info.lastVisible, 3);
    EXPECT_EQ(+info.page, 0); // without page data the record starts zeroed
    EXPECT_EQ(+info.systemWidth, 0);
    EXPECT_EQ(+info.unused2, 0);
}

// The unscaled height is 300 + 100 + 80 = 480, and from 2001 on the top offset of 100 is added
// again to both height and above. In the scaled cases only the 480 is scaled, after the
// percentage: 50 percent gives 240, (240 * 48 + 768) / 1536 is 8, and the unscaled 100 makes 108.
// Adding 768, half the divisor, rounds to the nearest whole number.
TEST_F(LayoutInfoTest, HeightByHostYearAndScaling) {
    struct Case {
        int year;
        uint16_t flags;
        int16_t staffSize, percent;
        int height, above;
        int16_t measureFlag;
    } cases[] = {
        {1998, 0, 384, 100, 480, 100, 0},
        {2001, 0, 384, 100, 580, 200, 1},
        {2025, 0, 384, 100, 580, 200, 1},
        // A non-standard staff size scales from 2002 on.
        {2001, 0, 192, 50, 580, 200, 1},
        {2025, 0, 192, 50, (240 * 48 + 768) / 1536 + 100, 100, 1},
        {2025, SYSTEM_FLAG1, 384, 100, (480 * 96 + 768) / 1536 + 100, 100, 1},
        {1998, SYSTEM_FLAG1, 384, 50, 240, 100, 0},
    };
    for (const Case& c : cases) {
        HostYear = c.year;
        // Each case sets all three scaling inputs, so nothing carries over from the case before,
        // while the margins from SetUp stay in force.
        System(1, [&](EDTStaffSystemSpec2005& s) {
            s.flags = c.flags;
            s.word22 = c.staffSize;
            s.percent = c.percent;
        });
        HVX_LAYOUTINFO info;
        ASSERT_EQ(pHVX_GetLayoutInfo(1, &info, 0), HVX_OK);
        EXPECT_EQ(+info.height, c.height) << c.year << " flags " << c.flags << " size " << c.staffSize;
        EXPECT_EQ(+info.above, c.above) << c.year;
        EXPECT_EQ(+info.measureFlag, c.measureFlag) << c.year;
        EXPECT_EQ(+info.flag1, c.flags ? 1 : 0);
    }
}

TEST_F(LayoutInfoTest, ErrorCodes) {
    HVX_LAYOUTINFO info;
    EXPECT_EQ(pHVX_GetLayoutInfo(1, nullptr, 1), HVX_NULL_POINTER);
    EXPECT_EQ(pHVX_GetLayoutInfo(3, &info, 0), HVX_OUT_OF_RANGE);
    EXPECT_EQ(pHVX_GetLayoutInfo(-1, &info, 0), HVX_OUT_OF_RANGE);
    // The range check lets 0 through, and the failure comes only when the record is looked up,
    // hence a different code from the one for -1.
    EXPECT_EQ(pHVX_GetLayoutInfo(0, &info, 0), HVX_RECORD_MISSING); // in range; there is no system 0

    // A staff whose specification is gone.
    host::TheStore().Erase(host::TAG_STAFF_SPEC, {2, 0, 0});
    EXPECT_EQ(pHVX_GetLayoutInfo(1, &info, 0), HVX_SLOT_MISSING);
    // Puts the staff back so that the next call gets past the staff list and fails at the page
    // instead.
    fixture::PutStaff(2);

    // A page that stays without systems after the layout update fails the page search.
    fixture::PutPages({0});
    {
        FakeKit kit;
        kit.Withdraw("FX_UpdateLayout");
        EXPECT_EQ(pHVX_GetLayoutInfo(1, &info, 1), HVX_PAGE_SEARCH_FAILED);
    }
}

// The last system of a page comes from the start of the next page that has systems: page 1 ends at
// 1 because page 3 begins with 2. A blank page succeeds with 0 and 0.
TEST_F(LayoutInfoTest, SystemRangesOfPages) {
    fixture::PutPages({1, -1, 2});
    struct Case {
        short page, result, first, last;
    } cases[] = {{1, HVX_OK, 1, 1}, {2, HVX_OK, 0, 0}, {3, HVX_OK, 2, 2}, {4, HVX_NO_SUCH_PAGE, -9, -9}};
    for (const Case& c : cases) {
        // The -9 is a marker: for a page that does not exist, both outputs must stay unwritten.
        short first = -9, last = -9;
        EXPECT_EQ(pHVX_SystemRangeOnPage(c.page, &first, &last), c.result) << "page " << c.page;
        EXPECT_EQ(first, c.first) << "page " << c.page;
        EXPECT_EQ(last, c.last) << "page " << c.page;
    }
    short first = 0;
    EXPECT_EQ(pHVX_SystemRangeOnPage(1, &first, nullptr), HVX_NULL_POINTER);
}

TEST_F(LayoutInfoTest, FromTheLoadedLists) {
    TPages pages;
    TStaffSystems systems(&pages);
    // List 2 is passed for system 1 on purpose, although the system has list 1 of its own; the
    // record must describe the list it was given.
    TInstruments staves(2);
    HVX_LAYOUTINFO info, library;
    ASSERT_TRUE(systems.GetLayoutInfo(1, &info, true, staves, pages));
    ASSERT_EQ(pHVX_GetLayoutInfo(1, &library, 1), HVX_OK);
    // Only staves with neither hiding bit count, named by staff number; the count follows the library.
    EXPECT_EQ(+info.staffExtent, 300);
    EXPECT_EQ(+info.firstVisible, 1);
    EXPECT_EQ(+info.lastVisible, 2);
    EXPECT_EQ(+info.staffCount, 3);
    EXPECT_EQ(+info.staffList, 2);
    // The two agree although they used different lists: list 2 adds only staff 4, which is half
    // hidden and left out of the extent here.
    EXPECT_EQ(+info.height, +library.height);
    EXPECT_EQ(+info.systemWidth, +library.systemWidth);
    EXPECT_EQ(+info.pageInnerHeight, +library.pageInnerHeight);
    EXPECT_EQ(+info.measureFlag, 1);

    TInstruments none;
    // Each of these fails on its own: a list without staves, a system past the last one and a
    // missing record.
    EXPECT_FALSE(systems.GetLayoutInfo(1, &info, false, none, pages));
    EXPECT_FALSE(systems.GetLayoutInfo(3, &info, false, staves, pages));
    EXPECT_FALSE(systems.GetLayoutInfo(1, nullptr, false, staves, pages));
}

} // namespace
