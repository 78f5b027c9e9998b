// Two-note tremolo pairs.
#include "tremolos.h"

#include <cstdlib>

namespace {

bool Qualifies(const EXENTRY& e) {
    return (e.flags & EF_NOTE) && !(e.flags & (EF_PLACEHOLDER | EF_GRACE)) && !(e.flags2 & EF2_PLAYBACK);
}

} // namespace

bool TremolosEntry(TEntryStep& s, const TMakeTremolo& make) {
    EXENTRY& e = s.Entry();
    if (e.duration < 8) return false;
    const bool voice2 = (e.flags & EF_VOICE2) != 0;
    // The step's tremolo flags: a pair was just made (start) and the voice it was made in (end).
    if (s.tremoloStart && voice2 == s.tremoloEnd) {
        s.tremoloStart = false;
        return false;
    }
    int j = s.index + 1;
    if (!voice2)
        while (j < s.frame->count && (s.frame->entries[j].flags & EF_VOICE2))
            ++j;
    if (j >= s.frame->count) return false;
    EXENTRY& partner = s.frame->entries[j];
    if (((partner.flags & EF_VOICE2) != 0) != voice2 || std::abs(int64_t(partner.actdur) - e.actdur) >= 8 ||
        !Qualifies(e) || !Qualifies(partner))
        return false;
    EXENTRY* after = j + 1 < s.frame->count ? &s.frame->entries[j + 1] : nullptr;
    if (!make || !make(e, partner, after, s)) return false;
    s.tremoloStart = true;
    s.tremoloEnd = voice2;
    return true;
}
