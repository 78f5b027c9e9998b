// Counts of document items with their cache, and staff-list lookups.
#include "hvx_items.h"

#include "formattext.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "pdk_records_specs.h"

#include <string>

namespace {

// Counts records by probing whether numbered records exist, first in strides and then singly, and
// keeps the counts other than that of the staves in a shared table, checked against the document
// before reuse. The staff-list lookups use the same probe to tell an existing list from a missing
// one.
constexpr unsigned int SOIU = MAKETAG('S', 'O', 'I', 'u');
constexpr unsigned int SOIS = MAKETAG('S', 'O', 'I', 'S');

struct Kind {
    unsigned int tag;
    int stride;
    short cached; // the count found last time
};

// Indexed by kind - 1, so the order must follow the item constants in the header; the zero entry
// holds the place of the staves.
Kind kinds[] = {
    {MAKETAG('S', 'O', 'M', 'S'), 10, 0},    {0, 0, 0}, // kind 2 is counted every time
    {MAKETAG('S', 'O', 'S', 'S'), 4, 0},     {MAKETAG('S', 'O', 'P', 'S'), 2, 0},
    {MAKETAG('S', 'O', 'D', 'T'), 10, 0},    {MAKETAG('O', '\x03', 'D', 'O'), 10, 0},
    {MAKETAG('O', '\x04', 'I', 'X'), 10, 0},
};

// Whether the record {cmper, inci} exists: a size query.
bool Exists(unsigned int tag, int cmper, int inci) {
    EDataID key{};
    key.other.cmper = uint16_t(cmper);
    key.other.inci = int16_t(inci);
    int32_t size = 0;
    return FX_LoadEData(tag, &key, nullptr, &size, FX_VERSION) != 0;
}

// The first missing number from `from`, found by strides and then one by one; `exists(n)` asks.
template <typename Exists> int FirstMissing(int from, int stride, Exists exists) {
    if (!exists(from)) return from;
    int last = from;
    // Skipping ahead is right only while the numbers have no gaps. With records 1 to 27 and stride
    // 10 it probes 11, 21 and 31, then 22 to 28, and returns 28.
    while (last + stride < 0x8000 && exists(last + stride))
        last += stride;
    int n = last + 1;
    while (n < 0x8000 && exists(n))
        ++n;
    return n;
}

void Alert(const std::string& text) {
    FX_AlertMessage(nullptr, 0, 0, text.c_str(), FX_VERSION);
}

} // namespace

short pHVX_CountItems(short kind) {
    if (kind == HVX_STAVES) return short(FirstMissing(0, 3, [](int inci) { return Exists(SOIU, 0, inci); }));
    if (kind < HVX_MEASURES || kind > HVX_ARTICULATIONS) return -1;
    Kind& k = kinds[kind - 1];
    auto exists = [&](int n) { return Exists(k.tag, n, 0); };
    // Two probes confirm an old count: the last record still exists and the one after it does not.
    // A cached 0 is counted again.
    if (k.cached > 0 && exists(k.cached) && !exists(k.cached + 1)) return k.cached;
    k.cached = short(FirstMissing(1, k.stride, exists) - 1);
    return k.cached;
}

unsigned short pHVX_GetInstrumentList(short selector, short list) {
    unsigned short id;
    switch (selector) {
    case 1:
        id = 0;
        break;
    case 2:
        id = static_cast<unsigned short>(list);
        break;
    case 3:
        id = HVX_PARTS_LIST;
        break;
    case 4:
        // Part 1 gives 65500 and part 8 gives 65507.
        id = list >= 1 && list <= 8 ? static_cast<unsigned short>(HVX_EXTRACTED_PART_BASE + list) : 65535;
        break;
    default:
        Alert("pHVX_GetInstrumentList: invalid flag");
        return 65535;
    }
    if (!Exists(SOIU, id, 0)) {
        Alert(FormatString("pHVX_GetInstrumentList: list #%d does not exist", int(id)));
        return 65535;
    }
    return id;
}

short pHVX_CountInstruments(short list, short all) {
    unsigned short id = static_cast<unsigned short>(list);
    short n = 0;
    EDTInstrumentUsed slot;
    for (short inci = 0; inci >= 0 && fx_loadIU(id, inci, slot); ++inci) {
        if (!all) {
            EDTStaffSpec2014 spec;
            if (!fx_loadother(SOIS, slot.inst, 0, &spec, sizeof spec)) return HVX_SLOT_MISSING;
            // A staff is left out only when all bits of SS44_HIDDEN are set.
            if ((spec.hideFlags & SS44_HIDDEN) == SS44_HIDDEN) continue;
        }
        ++n;
    }
    // A list whose staves are all hidden gives 0, not -1, because its first slot exists.
    return n > 0 || Exists(SOIU, id, 0) ? n : HVX_SLOT_MISSING;
}
