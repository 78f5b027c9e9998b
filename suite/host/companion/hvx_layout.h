// The companion library's layout record of a staff system: its margins, height and width, its staff
// list and staves, its measures, and the page it is on, as the layout tools read them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hvx_items.h"
#include "pdk_records_layout.h"
#include "pdk_records_score.h"
#include "pdk_records_specs.h"

#pragma pack(push, 1)
struct HVX_LAYOUTINFO {
    uint16_t size;           // +0 record size, 108
    uint16_t unused2;        // +2 not written
    int32_t systemWord20;    // +4 minus the system spec's word at +20
    int32_t leftMargin;      // +8 system left margin
    int32_t rightMargin;     // +12 system right margin
    int32_t height;          // +16 system height
    int32_t above;           // +20 minus the system spec's word at +0 (the top offset added from 2001)
    int32_t below;           // +24 minus the system spec's word at +6
    int32_t staffExtent;     // +28 highest minus lowest position of the visible staves
    int16_t percent;         // +32 system percentage
    int16_t flag0;           // +34 system flag bit 0
    int16_t flag1;           // +36 system flag bit 1
    int16_t ownStaffList;    // +38 1: the system's own staff list is used
    int16_t measureFlag;     // +40 bit 0x800 of the first measure's word at +20
    int16_t staffList;       // +42 staff-list id of the system
    int16_t staffCount;      // +44 staves in that list
    int16_t firstVisible;    // +46 first visible staff (slot index from 0)
    int16_t lastVisible;     // +48 last visible staff
    int16_t firstMeasure;    // +50
    int16_t lastMeasure;     // +52
    int16_t measureCount;    // +54
    int16_t page;            // +56 page number (with page data)
    int16_t unused58;        // +58 not written
    int32_t pageWidth;       // +60
    int32_t pageHeight;      // +64
    int16_t pagePercent;     // +68
    int16_t pageFlag1;       // +70 page flag bit 1
    int32_t pageTopMargin;   // +72 page margin at +12
    int32_t pageLeftMargin;  // +76 +14
    int32_t pageRightMargin; // +80 +18
    int32_t pageBottom;      // +84 page margin at +16
    int32_t pageInnerWidth;  // +88 page width - left margin + right margin
    int32_t pageInnerHeight; // +92 page height + margin at +12 - margin at +16
    int16_t pageFirstSystem; // +96
    int16_t pageSystems;     // +98
    int16_t pageLastSystem;  // +100
    int16_t unused102;       // +102 not written
    int32_t systemWidth;     // +104 (with page data)
};
#pragma pack(pop)

static_assert(sizeof(HVX_LAYOUTINFO) == 108);
static_assert(offsetof(HVX_LAYOUTINFO, systemWord20) == 4);
static_assert(offsetof(HVX_LAYOUTINFO, height) == 16);
static_assert(offsetof(HVX_LAYOUTINFO, staffExtent) == 28);
static_assert(offsetof(HVX_LAYOUTINFO, percent) == 32);
static_assert(offsetof(HVX_LAYOUTINFO, ownStaffList) == 38);
static_assert(offsetof(HVX_LAYOUTINFO, staffList) == 42);
static_assert(offsetof(HVX_LAYOUTINFO, firstMeasure) == 50);
static_assert(offsetof(HVX_LAYOUTINFO, page) == 56);
static_assert(offsetof(HVX_LAYOUTINFO, pageWidth) == 60);
static_assert(offsetof(HVX_LAYOUTINFO, pagePercent) == 68);
static_assert(offsetof(HVX_LAYOUTINFO, pageTopMargin) == 72);
static_assert(offsetof(HVX_LAYOUTINFO, pageInnerWidth) == 88);
static_assert(offsetof(HVX_LAYOUTINFO, pageFirstSystem) == 96);
static_assert(offsetof(HVX_LAYOUTINFO, pageLastSystem) == 100);
static_assert(offsetof(HVX_LAYOUTINFO, systemWidth) == 104);

// The first and last staff system of a page (0 and 0 for a blank page), laying out pages whose first
// system is not known yet. HVX_OK, HVX_NULL_POINTER, HVX_NO_SUCH_PAGE or HVX_NOTHING_FOUND.
short pHVX_SystemRangeOnPage(short page, short* first, short* last);
// Fills the layout record of system s, with the page's part when withPage. HVX_OK or an error code.
short pHVX_GetLayoutInfo(short system, HVX_LAYOUTINFO* info, short withPage);

// What a layout record is made of, gathered by its caller from the host or from loaded lists.
struct HVXLayoutStaff {
    int32_t position; // the slot's vertical position
    bool counted;     // a visible staff
    int16_t id;       // what the record names it by: slot index or staff number
};
struct HVXLayoutSources {
    EDTStaffSystemSpec2005 system;
    bool withPage = false;
    short pageNumber = 0, pageFirst = 0, pageLast = 0;
    EDTPageSpec page;
    unsigned short staffList = 0;
    short staffCount = 0;
    int32_t topOffset = 0; // the first staff's offset
    bool measureFlag = false;
    std::vector<HVXLayoutStaff> staves;
};
// Fills the record from its sources (the size field is already set).
void HVXFillLayoutInfo(const HVXLayoutSources& from, HVX_LAYOUTINFO& info);
// The first staff's offset: minus its position, or minus its word at +2 when the position is 0.
int32_t HVXTopOffset(const EDTInstrumentUsed& first);
// The page holding system s through pHVX_SystemRangeOnPage from page 1 on; HVX_OK or
// HVX_PAGE_SEARCH_FAILED.
short HVXFindPage(short system, short& page, short& first, short& last);
