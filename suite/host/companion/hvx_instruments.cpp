// Walks along the slots of a staff list.
#include "hvx_instruments.h"

#include "fxrecords.h"

#include <vector>

namespace {

// Loads the staff numbers of a list afresh on each call, from slot 0 to the first slot that does
// not load, and the walks below search that copy for the first match.
std::vector<short> Staves(uint16_t list) {
    std::vector<short> out;
    EDTInstrumentUsed slot;
    for (short inci = 0; inci >= 0 && fx_loadIU(list, inci, slot); ++inci)
        out.push_back(+slot.inst);
    return out;
}

} // namespace

short pHVX_NextInstrument(short staff, uint16_t list) {
    std::vector<short> s = Staves(list);
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == staff) return i + 1 < s.size() ? s[i + 1] : 0;
    return -1;
}

short pHVX_PrevInstrument(short staff, uint16_t list) {
    std::vector<short> s = Staves(list);
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == staff) return i > 0 ? s[i - 1] : 0;
    return -1;
}

short pHVX_IsWithinInstRange(short staff, short from, short to, uint16_t list) {
    std::vector<short> s = Staves(list);
    size_t i = 0;
    // When from is not in the list, i runs to the end and the answer is 0.
    while (i < s.size() && s[i] != from)
        ++i;
    for (; i < s.size(); ++i) {
        // staff is tested before to, so the end staff itself counts as within.
        if (s[i] == staff) return 1;
        if (s[i] == to) return 0;
    }
    return 0;
}
