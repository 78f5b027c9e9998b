// One layout value changed in its record.
#include "hvx_changelayout.h"

#include "hostyear.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "hvx_items.h"
#include "pdk_records_layout.h"

#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

// Changes one number inside a stored layout record. pHVX_ChangeLayoutInfo finds the item's row in
// kItems, loads the record it names, lets Change rewrite the field at the row's offset with the
// value Apply works out, and saves the whole record back. The arithmetic runs in 64 bits and is
// narrowed to the field's width at the end.
bool Apply(int64_t current, int value, HVX_LAYOUTCHANGEMODE mode, int64_t& out) {
    switch (mode) {
    case HVX_LAYOUT_SET:
        out = value;
        return true;
    case HVX_LAYOUT_ADD:
        out = current + value;
        return true;
    case HVX_LAYOUT_PERCENT:
        // The division drops the fraction: 50 percent of 7 gives 3.
        out = current * value / 100;
        return true;
    }
    return false;
}

// Changes the field of type T at offset in the record's bytes; negated fields are handled as
// their negation.
template <typename T>
bool Change(void* record, size_t offset, bool negated, int value, HVX_LAYOUTCHANGEMODE mode) {
    T field;
    std::memcpy(&field, static_cast<char*>(record) + offset, sizeof field);
    int64_t current = negated ? -int64_t(field) : int64_t(field);
    int64_t changed;
    if (!Apply(current, value, mode, changed)) return false;
    // For a negated field holding -100, adding 20 works on 100, gets 120 and stores -120.
    field = T(negated ? -changed : changed);
    std::memcpy(static_cast<char*>(record) + offset, &field, sizeof field);
    return true;
}

// Where an item's field lies; wide must match the field's real size, or the copy would take in
// neighbouring bytes or miss half the value.
struct Item {
    char record; // 's' system, 'p' page, 'm' measure
    size_t offset;
    bool wide; // 32-bit field
    bool negated;
};

// The row's position is the item number less one, so the order is fixed: item 8 is the eighth row,
// the 32-bit page field at offset 4.
const Item kItems[] = {
    {'s', 6, false, true},   {'p', 14, false, false}, {'p', 12, false, false}, {'p', 18, false, false},
    {'p', 16, false, false}, {'m', 0, false, false},  {'p', 0, true, false},   {'p', 4, true, false},
    {'s', 20, false, true},  {'s', 2, false, false},  {'s', 4, false, false},
};

} // namespace

short pHVX_ChangeLayoutInfo(short item, int value, short target, HVX_LAYOUTCHANGEMODE mode, short) {
    if (item < 1 || item > short(std::size(kItems))) return HVX_UNKNOWN_ITEM;
    // Tested before any record is loaded. It also means Apply cannot refuse the mode later, which
    // is why the result of change is not looked at below.
    if (mode != HVX_LAYOUT_SET && mode != HVX_LAYOUT_ADD && mode != HVX_LAYOUT_PERCENT)
        return HVX_UNKNOWN_ITEM;
    const Item& it = kItems[item - 1];
    auto change = [&](void* rec) {
        return it.wide ? Change<int32_t>(rec, it.offset, it.negated, value, mode)
                       : Change<int16_t>(rec, it.offset, it.negated, value, mode);
    };
    switch (it.record) {
    case 's': {
        if (HostYear < 2001) return HVX_OK;
        EDTStaffSystemSpec2005 spec;
        if (!fx_loadstaffsystemspec(target, spec)) return HVX_RECORD_MISSING;
        change(&spec);
        return fx_savestaffsystemspec(target, spec) ? HVX_OK : HVX_RECORD_MISSING;
    }
    case 'p': {
        EDTPageSpec spec;
        if (!fx_loadother(TAG_PAGE_SPEC, target, 0, &spec, sizeof spec)) return HVX_RECORD_MISSING;
        change(&spec);
        return fx_saveother(TAG_PAGE_SPEC, target, 0, &spec, sizeof spec) ? HVX_OK : HVX_RECORD_MISSING;
    }
    default: {
        EDTMeasureSpec2014 spec;
        if (!fx_loadmeasurespec(target, spec)) return HVX_RECORD_MISSING;
        change(&spec);
        return fx_savemeasurespec(target, spec) ? HVX_OK : HVX_RECORD_MISSING;
    }
    }
}
