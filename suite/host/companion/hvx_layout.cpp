// The layout record of a staff system, from the host's records.
#include "hvx_layout.h"

#include "hostyear.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "updatelayout.h"

#include <cstring>

namespace {

// Builds the layout record in two stages: pHVX_GetLayoutInfo gathers the system, page, measure and
// staff records into an HVXLayoutSources, and HVXFillLayoutInfo does the arithmetic on that alone.
// The page is found by walking from page 1, and pages whose first system is still unknown are laid
// out on the way, so a query can trigger a layout update. Which height formula applies depends on
// HostYear.
constexpr unsigned int SOIS = MAKETAG('S', 'O', 'I', 'S');
// The staff size the height arithmetic takes for standard (a quarter of the system's word at +22).
constexpr int STANDARD_STAFF = 96;

bool LoadPage(short page, EDTPageSpec& spec) {
    return fx_loadother(TAG_PAGE_SPEC, page, 0, &spec, sizeof spec);
}

// The page's first system, laying the page out when it is not known yet; false when it does not load.
bool FirstSystemOf(short page, short& first) {
    EDTPageSpec spec;
    if (!LoadPage(page, spec)) return false;
    // 0 means the first system is not known. The record is loaded again after the update because
    // spec still holds the old copy; a 0 that remains is passed on for the caller to judge.
    if (spec.firstSystem == 0) {
        FX_UpdateLayout(page, 0, FX_VERSION);
        if (!LoadPage(page, spec)) return false;
    }
    first = spec.firstSystem;
    return true;
}

} // namespace

short pHVX_SystemRangeOnPage(short page, short* first, short* last) {
    if (!first || !last) return HVX_NULL_POINTER;
    short v = 0;
    if (!FirstSystemOf(page, v)) return HVX_NO_SUCH_PAGE;
    // -1 marks a blank page, which is a valid answer and not an error.
    if (v == -1) {
        *first = *last = 0;
        return HVX_OK;
    }
    if (v == 0) return HVX_NOTHING_FOUND;
    *first = v;
    // A page record names only its first system, so the last is one less than the first system of
    // the next page that is not blank. If pages start at 1, -1 and 5, the first page holds systems
    // 1 to 4.
    for (int p = page + 1; p < 0x8000; ++p) {
        short next = 0;
        // Running out of pages means this page ends with the document's last system.
        if (!FirstSystemOf(short(p), next)) break;
        if (next == -1) continue;
        if (next == 0) return HVX_NOTHING_FOUND;
        *last = short(next - 1);
        return HVX_OK;
    }
    *last = pHVX_CountItems(HVX_SYSTEMS);
    return HVX_OK;
}

short HVXFindPage(short system, short& page, short& first, short& last) {
    for (int p = 1; p < 0x8000; ++p) {
        if (pHVX_SystemRangeOnPage(short(p), &first, &last) != HVX_OK) return HVX_PAGE_SEARCH_FAILED;
        // A blank page reports 0 as its last system, so it is passed over for systems from 1 on.
        if (last >= system) {
            page = short(p);
            return HVX_OK;
        }
    }
    return HVX_PAGE_SEARCH_FAILED;
}

int32_t HVXTopOffset(const EDTInstrumentUsed& first) {
    int32_t position = first.separ;
    if (position != 0) return -position;
    int16_t word2;
    std::memcpy(&word2, first.reserved2, sizeof word2);
    return -int32_t(word2);
}

void HVXFillLayoutInfo(const HVXLayoutSources& from, HVX_LAYOUTINFO& info) {
    const EDTStaffSystemSpec2005& sys = from.system;
    if (from.withPage) {
        const EDTPageSpec& pg = from.page;
        info.page = from.pageNumber;
        info.pageWidth = pg.width;
        info.pageHeight = pg.height;
        info.pagePercent = pg.percent;
        info.pageFlag1 = (pg.flags & PAGE_SCALED) ? 1 : 0;
        info.pageTopMargin = pg.topMargin;
        info.pageLeftMargin = pg.leftMargin;
        info.pageRightMargin = pg.rightMargin;
        info.pageBottom = pg.bottomMargin;
        // The right margin is added, so a negative one narrows the page: 2448 - 144 + -144 = 2160.
        info.pageInnerWidth = pg.width - pg.leftMargin + pg.rightMargin;
        info.pageInnerHeight = pg.height + pg.topMargin - pg.bottomMargin;
        info.pageFirstSystem = from.pageFirst;
        info.pageSystems = short(from.pageLast - from.pageFirst + 1);
        info.pageLastSystem = from.pageLast;
    }
    info.systemWord20 = -int32_t(sys.word20);
    info.leftMargin = sys.leftMargin;
    info.rightMargin = sys.rightMargin;
    info.above = -int32_t(sys.word0);
    info.below = -int32_t(sys.word6);
    info.percent = sys.percent;
    info.flag0 = (sys.flags & SYSTEM_FLAG0) ? 1 : 0;
    info.flag1 = (sys.flags & SYSTEM_FLAG1) ? 1 : 0;
    info.ownStaffList = 1;
    info.measureFlag = from.measureFlag ? 1 : 0;
    info.firstMeasure = sys.firstMeasure;
    // nextMeasure is the first measure after this system: 5 and 9 give measures 5 to 8, a count of
    // 4.
    info.lastMeasure = short(sys.nextMeasure - 1);
    info.measureCount = short(sys.nextMeasure - sys.firstMeasure);
    info.staffList = short(from.staffList);
    info.staffCount = from.staffCount;

    bool any = false;
    int32_t highest = 0, lowest = 0;
    int16_t firstId = 0, lastId = 0;
    for (const HVXLayoutStaff& s : from.staves) {
        if (!s.counted) continue;
        // The sign is turned so that larger means higher: positions 0 and -288 become 0 and 288,
        // an extent of 288.
        int32_t p = -s.position;
        if (!any || p > highest) highest = p;
        if (!any || p < lowest) lowest = p;
        if (!any) firstId = s.id;
        lastId = s.id;
        any = true;
    }
    // Without a visible staff only these fields are zeroed; the margins, measures and page fields
    // filled above stay valid.
    if (from.staffCount == 0 || !any) {
        info.height = info.staffExtent = 0;
        info.firstVisible = info.lastVisible = 0;
        info.systemWidth = 0;
        return;
    }
    int32_t X = highest - lowest, T = from.topOffset, A = info.above, B = info.below, P = sys.percent;
    int32_t Z = sys.word22 / 4;
    info.staffExtent = X;
    // The percentage is left out when flag1 is clear and, from 2002 on, the staff size is also
    // standard.
    if (!info.flag1 && (HostYear < 2002 || Z == STANDARD_STAFF)) {
        if (HostYear < 2001) {
            info.height = X + A + B;
        } else {
            info.height = X + T + A + B;
            info.above = A + T;
        }
    } else if (HostYear < 2001) {
        info.height = ((X + A + B) * P) / 100;
    } else {
        // From 2001 on, the space above is kept out of the scaling and added afterwards, whereas
        // the older formula scales it too.
        int32_t h = ((X + T + B) * P) / 100;
        // 768 is half the divisor, so a positive height is rounded to the nearest unit instead of
        // down.
        if (HostYear >= 2002) h = (h * Z + 768) / 1536;
        info.height = h + A;
    }
    info.firstVisible = firstId;
    info.lastVisible = lastId;
    if (from.withPage) {
        // With margins 100 and -60 this is 160; an inner width of 2160 leaves 2000, and a system
        // at 50 percent gets 1000 when flag0 is clear.
        int32_t margins = sys.leftMargin - sys.rightMargin;
        if (info.pageFlag1) margins = margins * from.page.percent / 100;
        int32_t width = info.pageInnerWidth - margins;
        if (!info.flag0) width = width * sys.percent / 100;
        info.systemWidth = width;
    }
}

short pHVX_GetLayoutInfo(short system, HVX_LAYOUTINFO* info, short withPage) {
    if (!info) return HVX_NULL_POINTER;
    info->size = sizeof(HVX_LAYOUTINFO);
    if (system < 0 || system > pHVX_CountItems(HVX_SYSTEMS)) return HVX_OUT_OF_RANGE;
    HVXLayoutSources from;
    from.withPage = withPage != 0;
    if (from.withPage) {
        if (HVXFindPage(system, from.pageNumber, from.pageFirst, from.pageLast) != HVX_OK ||
            !LoadPage(from.pageNumber, from.page))
            return HVX_PAGE_SEARCH_FAILED;
    } else {
        // Without page data the page fields and systemWidth read as 0. Clearing also wipes the
        // size, so it is set again.
        std::memset(info, 0, info->size);
        info->size = sizeof(HVX_LAYOUTINFO);
    }
    if (!fx_loadstaffsystemspec(system, from.system)) return HVX_RECORD_MISSING;
    from.staffList = pHVX_GetInstrumentList(2, system);
    from.staffCount = pHVX_CountInstruments(short(from.staffList), 0);
    EDTInstrumentUsed slot;
    // Slot 0 gives the top offset even when its staff is hidden.
    if (!fx_loadIU(from.staffList, 0, slot)) return HVX_SLOT_MISSING;
    from.topOffset = HVXTopOffset(slot);
    if (HostYear >= 2001) {
        EDTMeasureSpec2014 measure;
        if (!fx_loadmeasurespec(from.system.firstMeasure, measure)) return HVX_RECORD_MISSING;
        from.measureFlag = (measure.word20 & 0x800) != 0;
    }
    // A count of -1 also enters the loop, where the staff that does not load ends the call with
    // HVX_SLOT_MISSING.
    if (from.staffCount != 0) {
        for (short inci = 0; inci >= 0 && fx_loadIU(from.staffList, inci, slot); ++inci) {
            EDTStaffSpec2014 spec;
            if (!fx_loadother(SOIS, slot.inst, 0, &spec, sizeof spec)) return HVX_SLOT_MISSING;
            // Hidden staves are kept but not counted, and the id is the slot index: if slot 0 is
            // hidden, firstVisible can be 1.
            from.staves.push_back({slot.separ, (spec.hideFlags & SS44_HIDDEN) != SS44_HIDDEN, inci});
        }
    }
    HVXFillLayoutInfo(from, *info);
    return HVX_OK;
}
