// Staff lists over the slot records of the store.
#include "score/stafflists.h"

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
    std::vector<uint16_t> ids;
    for (const auto& [key, bytes] : TheStore().Records(TAG_STAFF_LIST_SLOT))
        if (key.inci == 0 && key.major <= 0xFFFF) ids.push_back(uint16_t(key.major));
    return ids;
}

int32_t SlotPosition(uint16_t list, int slot) {
    if (slot < 1) return 0;
    const Bytes* image = TheStore().Find(TAG_STAFF_LIST_SLOT, {list, 0, slot - 1});
    return image && image->size() >= 12 ? int32_t(ReadField(*image, 8, FieldType::I32)) : 0;
}

void AppendStaff(int staff) {
    std::vector<uint16_t> lists = ListIds();
    if (lists.empty()) lists.push_back(0);
    for (uint16_t list : lists) {
        int n = SlotCount(list);
        if (SlotOfStaff(list, staff)) continue;
        int32_t position = 0;
        if (n >= 2)
            position = 2 * SlotPosition(list, n) - SlotPosition(list, n - 1);
        else if (n == 1)
            position = SlotPosition(list, 1) + kStaffDistance;
        TheStore().Put(TAG_STAFF_LIST_SLOT, {list, 0, n}, SlotImage(staff, position));
    }
}

} // namespace host::score
