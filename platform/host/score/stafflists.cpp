// Staff lists over the slot records of the store.
#include "score/stafflists.h"

#include <algorithm>

#include "frames/entryframes.h"
#include "store/store.h"
#include "store/tagregistry.h"

namespace host::score {

namespace {

// Slot records are kept contiguous by the store's gap-closing delete; a list has at most this many.
constexpr int kMaxSlots = 32767;

Bytes SlotImage(int staff, int32_t position) {
    Bytes slot(24, 0);
    WriteField(slot, 0, FieldType::I16, staff);
    WriteField(slot, 8, FieldType::I32, position);
    return slot;
}

// Appends a staff to the list behind it (the new staff specification of a create).
void StaffCreated(EXTAG tag, const RecordKey& key, bool hostChosen) {
    if (tag == TAG_STAFF_SPEC && hostChosen) AppendStaff(int(key.major));
}

const CreateHookRegistrar kNewStaves{&StaffCreated};

} // namespace

int SlotCount(uint16_t list) {
    int n = 0;
    while (n < kMaxSlots && frames::StaffAtSlot(list, n + 1) > 0)
        ++n;
    return n;
}

int SlotOfStaff(uint16_t list, int staff) {
    if (staff <= 0) return 0;
    for (int slot = 1; slot <= kMaxSlots; ++slot) {
        int s = frames::StaffAtSlot(list, slot);
        if (s == 0) return 0;
        if (s == staff) return slot;
    }
    return 0;
}

std::vector<uint16_t> ListIds() {
    // One search per list, not one step per slot.
    std::vector<uint16_t> ids;
    const auto& records = TheStore().Records(TAG_STAFF_LIST_SLOT);
    for (auto it = records.begin(); it != records.end() && it->first.major <= 0xFFFF;
         it = records.lower_bound({it->first.major + 1, 0, INT32_MIN}))
        if (records.count({it->first.major, 0, 0})) ids.push_back(uint16_t(it->first.major));
    return ids;
}

int32_t SlotPosition(uint16_t list, int slot) {
    if (slot < 1) return 0;
    const Bytes* image = TheStore().Find(TAG_STAFF_LIST_SLOT, {list, 0, slot - 1});
    return image && image->size() >= 12 ? int32_t(ReadField(*image, 8, FieldType::I32)) : 0;
}

void AppendStaff(int staff) {
    Store& store = TheStore();
    std::vector<uint16_t> lists = ListIds();
    if (lists.empty()) lists.push_back(0);
    for (uint16_t list : lists) {
        // Slots are contiguous from the first, so the list's last record is its last slot: placing
        // a staff costs a search per list, and creating n staves stays linear.
        const Store::Record* last = store.Before(TAG_STAFF_LIST_SLOT, {list, 1, INT32_MIN});
        int n = 0;
        if (last && last->first.major == list && last->first.minor == 0 && last->first.inci >= 0)
            n = std::min(last->first.inci + 1, kMaxSlots);
        if (n >= kMaxSlots) continue;
        // The number is one no staff uses; a stale last slot may still name it (a staff deleted and
        // created again).
        if (n && frames::StaffAtSlot(list, n) == staff) continue;
        int32_t position = 0;
        if (n >= 2)
            position = 2 * SlotPosition(list, n) - SlotPosition(list, n - 1);
        else if (n == 1)
            position = SlotPosition(list, 1) + kStaffDistance;
        store.Put(TAG_STAFF_LIST_SLOT, {list, 0, n}, SlotImage(staff, position));
    }
}

} // namespace host::score
