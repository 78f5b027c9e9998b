// Tests on music points and regions, their translation to the score's staff list, and the host selection.
#pragma once
#include "pdk_types.h"

// Whether (measure, edu) lies in the region; the end position is inclusive. With `staff` nonzero the
// position is first scaled from that staff's measure duration to the score's.
bool InRegion(int measure, int edu, EREGION region, int staff);
bool MusicPointsEqual(EMUSICPOINT a, EMUSICPOINT b);
// A point in another staff list moves to the score's list; true when its staff has a slot there.
bool TranslateMusicPointToGlobalStaffList(EMUSICPOINT& p);
bool TranslateRegionToGlobalStaffList(EREGION& r);
// Makes the region the host's current selection.
void FX_SetCurERegion(EREGION* region, uint32_t version);
bool HostYearOK(int);
// Non-null and not a pointer whose four low-order bytes are all alike (a filled, never-set value).
bool ValidPointer(void* p);
