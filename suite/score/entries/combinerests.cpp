// Rest joining: the checks of one pair and the passes over a measure.
#include "combinerests.h"

#include "edumath.h"
#include "hostyear.h"
#include "fxrecords.h"
#include "layeroptimization.h"

#include <cstdint>

namespace {

constexpr uint16_t kNoRestOptimizing = 0x40 | 0x80;

// Actual over notated duration in ten-thousandths; 1 for an entry without notated time.
int64_t TupletRatio(const EXENTRY& e) {
    return e.duration == 0 ? 1 : int64_t(e.actdur) * 10000 / e.duration;
}

int Steps(const TNInfo& info) {
    return info.steps < 0 ? 0 : info.steps > NINFO_MAX_STEPS ? NINFO_MAX_STEPS : info.steps;
}

// The mark of step s; none past the last step.
bool Mark(const TNInfo& info, int s) {
    return s >= 0 && s < Steps(info) && info.step[s].mark != 0;
}

// The first step at or after `edu`, starting from s.
int Advance(const TNInfo& info, int s, int edu) {
    while (s < Steps(info) && info.step[s].edu < edu)
        ++s;
    return s;
}

} // namespace

bool CombineRests(EXTGF2005a& frame, int index, EDTMeasureSpec& spec, bool clearFirstFlags, bool keepFirst) {
    if (index < 0 || index + 1 >= frame.count || !frame.entries) return false;
    EXENTRY& a = frame.entries[index];
    EXENTRY& b = frame.entries[index + 1];
    if ((a.flags & EF_NOTE) || (b.flags & EF_NOTE)) return false;
    if ((a.flags & EF_VOICE2) != (b.flags & EF_VOICE2)) return false;
    const int sum = a.duration + b.duration;
    int num = 0, den = 1;
    CalcNumDen(sum, num, den);
    if (num == 5 || num >= 9) return false;
    if (TupletRatio(a) != TupletRatio(b)) return false;
    // Without a beat there is no telling where beats lie: leave the rests as they are.
    const int beat = spec.beatDuration;
    if (beat < 1) return false;
    if (a.elldur / beat != b.elldur / beat && sum % beat != 0) return false;

    if (keepFirst) {
        a.duration = int16_t(sum);
        a.actdur += b.actdur;
        if (clearFirstFlags) {
            a.flags &= ~(EF_LYRIC | EF_ARTIC);
            if (HostYear < 2009) a.flags2 &= uint16_t(~EF2_DYNAMICS);
        }
        FX_DeleteEXENTRY_PreservingEnharmonics(&frame, short(index + 1), 1);
    } else {
        b.elldur = a.elldur;
        b.duration = int16_t(sum);
        b.actdur += a.actdur;
        FX_DeleteEXENTRY_PreservingEnharmonics(&frame, short(index), 1);
    }
    return true;
}

void OptimizeRests(int measure, EXTGF2005a& frame, TNInfo& info) {
    EDTMeasureSpec spec{};
    fx_loadmeasurespec(short(measure), spec);
    if (spec.flags & kNoRestOptimizing) return;
    // Every join removes an entry, so the passes end.
    for (bool changed = true; changed;) {
        changed = false;
        int s = 0;
        for (int i = 0; i < frame.count; ++i) {
            const int sPrev = s;
            s = Advance(info, s, frame.entries[i].elldur);
            if (s >= Steps(info) || info.step[s].edu != frame.entries[i].elldur || !info.step[s].mark)
                continue;
            if (i >= 1 && !(frame.entries[i].flags & EF_TUPLET) &&
                CombineRests(frame, i - 1, spec, Mark(info, sPrev), Mark(info, s)))
                changed = true;
            if (i + 1 < frame.count && !(frame.entries[i + 1].flags & EF_TUPLET)) {
                const int s2 = Advance(info, s, frame.entries[i + 1].elldur);
                if (CombineRests(frame, i, spec, Mark(info, s), Mark(info, s2))) changed = true;
            }
        }
    }
}
