// Deleting and copying staff-style assignments over a measure range.
#include "staffstyles.h"

#include "hostyear.h"
#include "fxgeneric.h"
#include "pdk_records_details.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kMaxIncis = 32767;

bool Overlaps(const EDTStaffStyleAssign& a, int first, int last) {
    return a.firstMeasure <= last && a.lastMeasure >= first;
}

bool LoadAssign(int staff, int inci, EDTStaffStyleAssign& a) {
    return fx_loadother(TAG_STAFF_STYLE_ASSIGN, staff, inci, &a, sizeof a);
}

} // namespace

void ClearStaffStylesRadically(int staff, int firstMeasure, int lastMeasure) {
    EDTStaffStyleAssign a;
    int inci = 0;
    while (inci < kMaxIncis && LoadAssign(staff, inci, a)) {
        // A delete closes the gap, so the same inci holds the next assignment; a refused delete
        // steps on rather than reading the same record for ever.
        if (Overlaps(a, firstMeasure, lastMeasure) && fx_deleteother(TAG_STAFF_STYLE_ASSIGN, staff, inci))
            continue;
        ++inci;
    }
}

void CopyStaffStyles(int fromStaff, int toStaff, int firstMeasure, int lastMeasure) {
    if (HostYear < 2000) return;
    // Clearing the target first would wipe the very assignments to be copied.
    if (fromStaff == toStaff) return;
    ClearStaffStylesRadically(toStaff, firstMeasure, lastMeasure);
    std::vector<EDTStaffStyleAssign> copies;
    EDTStaffStyleAssign a;
    for (int inci = 0; inci < kMaxIncis && LoadAssign(fromStaff, inci, a); ++inci) {
        if (!Overlaps(a, firstMeasure, lastMeasure)) continue;
        a.firstMeasure = static_cast<int16_t>(std::max<int>(a.firstMeasure, firstMeasure));
        a.lastMeasure = static_cast<int16_t>(std::min<int>(a.lastMeasure, lastMeasure));
        copies.push_back(a);
    }
    for (const EDTStaffStyleAssign& c : copies) {
        int cmper = toStaff;
        int inci = -1;
        fx_createother(TAG_STAFF_STYLE_ASSIGN, cmper, inci, &c, sizeof c);
    }
}
