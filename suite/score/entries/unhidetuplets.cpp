// Hidden tuplets made visible, one record after the other.
#include "unhidetuplets.h"

#include "fxrecords.h"

#include <cstdint>

namespace {
constexpr uint16_t kShown = 0xA001;
constexpr uint16_t kAnyDisplay = 0x000F | 0x3000;
} // namespace

void UnhideTuplets(int entryNumber) {
    EDTTuplet2005 rec;
    // Walks the tuplet records from 0 until one fails to load; the inci >= 0 test also ends the
    // loop if the short counter wraps negative after 32767.
    for (short inci = 0; inci >= 0 && fx_loadtuplet(entryNumber, inci, rec); ++inci) {
        const uint16_t flag = rec.flag;
        if (rec.symbolicDur != rec.refDur || (flag & kAnyDisplay)) continue;
        rec.flag = uint16_t(flag | kShown);
        fx_savetuplet(entryNumber, inci, rec);
    }
}
