// Splitting EDU durations into base values with dots, and back.
#include "hvx_edu.h"

#include <cstring>

namespace {

// Converts between an EDU duration and a base value with dots plus a remainder. pHVX_SplitEDU
// takes the largest base that fits, then as many successive halves as the rest allows;
// pHVX_MakeEDU adds the same parts up again. Both work on a local copy of the description, so the
// caller's structure needs no particular alignment and is left alone on an error.
constexpr int32_t LONGEST = 8192;
constexpr int32_t SHORTEST = 32;
constexpr int LEVELS = 9;
constexpr int32_t LIMIT = 16384;

bool IsBaseValue(int32_t v) {
    for (int32_t b = LONGEST; b >= SHORTEST; b /= 2)
        if (v == b) return true;
    return false;
}

} // namespace

short pHVX_SplitEDU(int duration, HVX_EDUDESCRIPTION* out, int size) {
    if (duration >= LIMIT || duration < 0) return HVX_OUT_OF_RANGE;
    if (!out) return HVX_NULL_POINTER;
    if (size != int(sizeof(HVX_EDUDESCRIPTION))) return HVX_WRONG_SIZE;
    HVX_EDUDESCRIPTION d;
    std::memset(&d, 0, sizeof d);
    int32_t base = LONGEST;
    int level = 1;
    // For 7168 this stops at base 4096, level 2. The rest of 3072 then covers halves 2048 and
    // 1024, giving two dots and no remainder.
    while (level <= LEVELS && base > duration) {
        base /= 2;
        ++level;
    }
    // Durations below 32 pass every level; base, level and dots stay 0 and the remainder carries
    // everything.
    if (level > LEVELS) {
        d.remainder = duration;
    } else {
        d.base = base;
        d.level = int16_t(level);
        int32_t half = base / 2, rest = duration - base;
        int16_t dots = 0;
        // Without the test on half, 16383 would loop forever: after 13 dots both half and rest are
        // 0.
        while (half > 0 && rest >= half) {
            ++dots;
            rest -= half;
            half /= 2;
        }
        d.dots = dots;
        d.remainder = rest;
    }
    std::memcpy(out, &d, sizeof d);
    return HVX_OK;
}

int pHVX_MakeEDU(const HVX_EDUDESCRIPTION* in, int size, short* error) {
    short local = 0;
    short& err = error ? *error : local;
    if (!in) {
        err = HVX_NULL_POINTER;
        return 0;
    }
    if (size != int(sizeof(HVX_EDUDESCRIPTION))) {
        err = HVX_WRONG_SIZE;
        return 0;
    }
    HVX_EDUDESCRIPTION d;
    std::memcpy(&d, in, sizeof d);
    int32_t base = d.base;
    if (base == 0) {
        if (d.level < 0 || d.level > LEVELS) {
            err = HVX_INVALID_DURATION;
            return 0;
        }
        // No base value: the remainder alone is the duration, as pHVX_SplitEDU describes short ones.
        if (d.level == 0) {
            err = HVX_OK;
            return d.remainder;
        }
        // Level 3 gives 8192 >> 2 = 2048. A nonzero base takes precedence and the level is then
        // not read.
        base = LONGEST >> (d.level - 1);
    }
    if (!IsBaseValue(base)) {
        err = HVX_INVALID_DURATION;
        return 0;
    }
    int64_t total = base;
    int32_t half = base / 2;
    // Stops once the halves run out, however large the dot count; a negative count adds nothing.
    for (int i = 0; i < d.dots && half > 0; ++i, half /= 2)
        total += half;
    total += d.remainder;
    // A remainder near the 32-bit limit would overflow the sum.
    if (total > INT32_MAX || total < INT32_MIN) {
        err = HVX_INVALID_DURATION;
        return 0;
    }
    err = HVX_OK;
    return int(total);
}
