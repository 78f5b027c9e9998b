// Tuplet beams and merges.
#include "tuplets.h"

#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "tmisckernel.h"

namespace {

constexpr EXTAG kTuplet = MAKETAG('E', '\x03', 'T', 'P');

bool On(const TMiscKernel& k, int item) {
    return k.data[item - 1].val != 0;
}

int64_t End(const EXENTRY& e, const EDTTuplet2005& t) {
    return int64_t(e.elldur) + int64_t(t.refNum) * t.refDur;
}

// Both tuplets have the same values and ratio; a zero reference count has no ratio to compare.
bool Equal(const EDTTuplet2005& a, const EDTTuplet2005& b) {
    if (a.symbolicDur != b.symbolicDur || a.refDur != b.refDur || a.refNum == 0 || b.refNum == 0)
        return false;
    return double(a.symbolicNum) / a.refNum == double(b.symbolicNum) / b.refNum;
}

// The two tuplets as one of the doubled unit: false when the sums do not halve, or the unit would
// not fit the record.
bool Merge(EDTTuplet2005& first, const EDTTuplet2005& second) {
    int n = first.symbolicNum + second.symbolicNum, r = first.refNum + second.refNum, f = 1;
    // Zero counts would halve for ever.
    while (n > 0 && r > 0 && n % 2 == 0 && r % 2 == 0) {
        n /= 2;
        r /= 2;
        f *= 2;
    }
    const int64_t unit = int64_t(first.symbolicDur) * f, ref = int64_t(first.refDur) * f;
    if (f <= 1 || unit > INT16_MAX || ref > INT16_MAX || unit < INT16_MIN || ref < INT16_MIN) return false;
    first.symbolicNum = int16_t(n);
    first.refNum = int16_t(r);
    first.symbolicDur = int16_t(unit);
    first.refDur = int16_t(ref);
    return true;
}

} // namespace

bool TupletsEntry(TMiscKernel& k, TEntryStep& s) {
    EXENTRY& e = s.Entry();
    EDTTuplet2005 tuplet;
    if (!(e.flags & EF_TUPLET) || !fx_loadtuplet(int(e.entryNumber), 0, tuplet)) return false;
    bool changed = false;
    if (On(k, 2)) {
        e.flags |= EF_BEAMSTART;
        changed = true;
    }
    const int64_t end = End(e, tuplet);
    const int duration = FX_GetMeasureDuration(int16_t(s.staff), int16_t(s.measure), FX_VERSION);
    if (end >= duration) return changed;
    EXENTRY* next = nullptr;
    for (int j = s.index + 1; j < s.frame->count && s.frame->entries[j].elldur <= end; ++j)
        if (s.frame->entries[j].elldur == end) {
            next = &s.frame->entries[j];
            break;
        }
    if (!next) return changed;
    if (On(k, 2)) {
        next->flags |= EF_BEAMSTART;
        changed = true;
    }
    EDTTuplet2005 second;
    if (!fx_loadtuplet(int(next->entryNumber), 0, second) || !On(k, 1) || End(*next, second) > duration ||
        !Equal(tuplet, second))
        return changed;
    EDTTuplet2005 merged = tuplet;
    // The second tuplet goes only once the first holds its time.
    if (!Merge(merged, second) || !fx_savetuplet(int(e.entryNumber), 0, merged)) return changed;
    fx_deleteentrydetail(kTuplet, int(next->entryNumber), 0);
    next->flags &= ~(EF_TUPLET | EF_BEAMSTART);
    return true;
}
