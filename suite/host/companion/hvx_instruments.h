// The companion library's walks along a staff list: the staff after or before a staff, and whether
// a staff lies between two others.
#pragma once
#include <cstdint>

// The staff of the next slot; 0 when staff is in the last slot, -1 when it is not in the list.
short pHVX_NextInstrument(short staff, uint16_t list);
// The staff of the previous slot; 0 for the first slot, -1 when staff is not in the list.
short pHVX_PrevInstrument(short staff, uint16_t list);
// 1 when, from the slot of from on, staff comes no later than the slot of to; else 0.
short pHVX_IsWithinInstRange(short staff, short from, short to, uint16_t list);
