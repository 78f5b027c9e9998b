// The selection, the document region and their kit calls.
#include "doc/selection.h"

#include "score/stafflists.h"
#include "store/kitcalls.h"
#include "store/store.h"

namespace host::selection {
namespace {

// Holds a single selection region and checks it against the document both when it is set and when
// it is read. Select stores only a region that passes Fits, and Selected runs Fits again because
// measures or slots may have gone since. Current falls back from Selected to DocumentRegion, and
// the kit calls at the end pass these results on.
constexpr int32_t kEndOfMeasure = 0x7FFFFFFF;

EREGION& Stored() {
    static EREGION region{};
    return region;
}

bool Fits(const EREGION& r) {
    const EMUSICPOINT s = r.start, e = r.end;
    if (s.staffList != e.staffList) return false;
    int measures = TheStore().MeasureCount();
    int slots = score::SlotCount(s.staffList);
    if (s.measure < 1 || e.measure < s.measure || e.measure > measures) return false;
    if (s.slot < 1 || e.slot < s.slot || e.slot > slots) return false;
    if (s.eduPosition < 0 || e.eduPosition < 0) return false;
    // Positions are compared only within one measure: measure 2 at 512 to measure 3 at 0 is in
    // order, but measure 2 at 512 to measure 2 at 0 is not.
    return s.measure < e.measure || s.eduPosition <= e.eduPosition;
}

} // namespace

void Clear() {
    Stored() = EREGION{};
}

bool Select(const EREGION& region) {
    // Tested before Fits, which would refuse measure 0 and so make clearing impossible.
    if (region.start.measure == 0) {
        Clear();
        return true;
    }
    if (!Fits(region)) return false;
    Stored() = region;
    return true;
}

EREGION Selected() {
    const EREGION r = Stored();
    // A region that no longer fits is hidden, not erased, so it is reported again if the document
    // grows back to hold it.
    return r.start.measure != 0 && Fits(r) ? r : EREGION{};
}

EREGION DocumentRegion() {
    int measures = TheStore().MeasureCount();
    int slots = score::SlotCount(0);
    if (measures < 1 || slots < 1) return EREGION{};
    EREGION r{};
    r.start = EMUSICPOINT{0, 1, 1, 0};
    r.end = EMUSICPOINT{0, int16_t(slots), int16_t(measures), kEndOfMeasure};
    return r;
}

EREGION Current() {
    EREGION r = Selected();
    return r.start.measure != 0 ? r : DocumentRegion();
}

} // namespace host::selection

extern "C" fxresult FX_SetCurERegionMac(const EREGION* region, uint32_t) {
    HOST_KIT_CALL(FX_SetCurERegionMac);
    return region && host::selection::Select(*region) ? 1 : 0;
}

extern "C" fxresult FX_GetCurERegions(EREGION* current, EREGION* selected, EREGION* document, uint32_t) {
    HOST_KIT_CALL(FX_GetCurERegions);
    // Each output is optional, and a null pointer skips it. The call returns 1 even when nothing
    // is selected, in which case `selected` receives an all-zero region.
    if (current) *current = host::selection::Current();
    if (selected) *selected = host::selection::Selected();
    if (document) *document = host::selection::DocumentRegion();
    return 1;
}

HOST_REQUIRE_KIT_CALLS(kSelectionCalls, PDK_CALLS_SELECTION)
HOST_REQUIRE_KIT_CALLS(kSelectionRegionCalls, PDK_CALLS_SELECTION2)
