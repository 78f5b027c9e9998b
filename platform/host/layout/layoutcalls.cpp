// The kit's layout calls: staff slots of a staff list, read from the slot records on every call (the
// suite writes them directly, so nothing is cached), and the layout update.
#include "layout/layout.h"
#include "score/stafflists.h"
#include "frames/entryframes.h"
#include "store/kitcalls.h"

extern "C" int16_t FX_SlotToInst(int16_t slot, uint16_t staffList, uint32_t version) {
    HOST_KIT_CALL(FX_SlotToInst);
    return int16_t(host::frames::StaffAtSlot(staffList, slot));
}

extern "C" int16_t FX_InstToSlot(int16_t staff, uint16_t staffList, uint32_t version) {
    HOST_KIT_CALL(FX_InstToSlot);
    return int16_t(host::score::SlotOfStaff(staffList, staff));
}

extern "C" void FX_UpdateLayout(int16_t first, int16_t last, uint32_t version) {
    if (!host::Answers(host::KitCall::FX_UpdateLayout)) return;
    host::layout::UpdateLayout();
}

HOST_REQUIRE_KIT_CALLS(kLayoutCalls, PDK_CALLS_LAYOUT)
