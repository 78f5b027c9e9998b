// Music points and regions.
#include "musicpoints.h"

#include "fxcalls.h"
#include "recordhelpers.h"

#include <cstdint>

// Compares music points with regions and moves them between staff lists. InRegion rescales a
// staff's own position to score time before testing the ends: 1536 in a measure of 3072 against a
// score measure of 4096 becomes 2048. The translations go from slot to staff to slot.
bool InRegion(int measure, int edu, EREGION region, int staff) {
    int first = region.start.measure, last = region.end.measure;
    if (measure < first || measure > last) return false;
    if (staff != 0) {
        long long scaled = (long long)edu * SafeGetMeasureDuration(0, short(measure)) /
                           SafeGetMeasureDuration(short(staff), short(measure));
        edu = int(scaled);
    }
    if (edu < 0) edu = 0;
    if (measure == first && edu < region.start.eduPosition) return false;
    if (measure == last && edu > region.end.eduPosition) return false;
    return true;
}

bool MusicPointsEqual(EMUSICPOINT a, EMUSICPOINT b) {
    return a.staffList == b.staffList && a.slot == b.slot && a.measure == b.measure &&
           a.eduPosition == b.eduPosition;
}

bool TranslateMusicPointToGlobalStaffList(EMUSICPOINT& p) {
    if (p.staffList == 0) return true;
    // The staff must be looked up while the point still holds its old list, since a slot has
    // meaning only within its list.
    int16_t staff = FX_SlotToInst(p.slot, p.staffList, FX_VERSION);
    p.slot = FX_InstToSlot(staff, 0, FX_VERSION);
    p.staffList = 0;
    return p.slot > 0;
}

bool TranslateRegionToGlobalStaffList(EREGION& r) {
    // When the end fails, the start has already been translated, so r can be left half changed.
    if (!TranslateMusicPointToGlobalStaffList(r.start)) return false;
    return TranslateMusicPointToGlobalStaffList(r.end);
}

void FX_SetCurERegion(EREGION* region, uint32_t version) {
    FX_SetCurERegionMac(region, version);
}

bool HostYearOK(int) {
    return true;
}

bool ValidPointer(void* p) {
    if (!p) return false;
    uintptr_t v = reinterpret_cast<uintptr_t>(p);
    uint8_t b0 = v & 0xFF, b1 = (v >> 8) & 0xFF, b2 = (v >> 16) & 0xFF, b3 = (v >> 24) & 0xFF;
    return !(b0 == b1 && b1 == b2 && b2 == b3);
}
