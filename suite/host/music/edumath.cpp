// Duration arithmetic on EDU values.
#include "edumath.h"

#include <bit>
#include <cmath>

int IntLog2(int n) {
    // The guard keeps exact powers of two from rounding down.
    return int(std::log2(double(n)) + 1e-8);
}

int DotsBase(int d) {
    if (d < 1) return 0;
    return int(std::bit_floor(unsigned(d)));
}

int CountDots(int d) {
    if (d <= 0) return 0;
    return std::popcount(unsigned(d)) - 1;
}

int CalcNumDen(int d, int& num, int& den) {
    int base = DotsBase(d);
    if (d < 1) {
        // Nothing to divide: 0 = 0 / 1, rather than a division by zero.
        num = 0;
        den = 1;
        return base;
    }
    den = base > 2048 ? 2048 : base;
    while (d % den != 0)
        den /= 2;
    num = d / den;
    return base;
}

void FindTimeSignature(int total, short& beats, short& beatDur) {
    if (beatDur < 1) {
        // No beat to count in.
        beats = 0;
        return;
    }
    beats = short(total / beatDur);
    while (total % beatDur != 0) {
        int base = DotsBase(beatDur);
        beatDur = short(base < beatDur ? base : beatDur / 2);
        beats = short(total / beatDur);
    }
}
