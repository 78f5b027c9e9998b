// The host's staff lists: slot records ('SOIu' {list id, slot from 0}) of the score's list (id 0)
// and of each staff system (id = the system's number), read afresh on every question, since the
// suite writes the slot records directly. A staff specification created with a number the host
// chooses becomes a new staff at the bottom of every list.
#pragma once
#include <cstdint>
#include <vector>

#include "pdk_types.h"

namespace host::score {

constexpr EXTAG TAG_GROUP_SPEC = MAKETAG('S', 'D', 'N', 'G');
// Distance between staves the host places itself (downward).
constexpr int32_t kStaffDistance = -288;

// Consecutive slots from the first; 0 for a list without slots.
int SlotCount(uint16_t list);
// The 1-based slot of the first slot holding the staff; 0 when none does.
int SlotOfStaff(uint16_t list, int staff);
// The ids of every list that has a first slot, ascending.
std::vector<uint16_t> ListIds();
// Vertical position of a slot (EVPU); 0 when the slot does not exist.
int32_t SlotPosition(uint16_t list, int slot);
// Adds the staff after the last slot of every list (of the score's list when there is none), one
// staff distance below the last staff (the distance between the last two, when there are two).
void AppendStaff(int staff);

} // namespace host::score
