// Alignment statistics.
#include "alignstats.h"

#include <algorithm>
#include <climits>

namespace {
// Sums wrap rather than overflow.
int WrapAdd(int a, int b) {
    // Unsigned addition wraps by definition, while signed overflow would be undefined: INT_MAX + 1
    // comes out as INT_MIN.
    return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}
} // namespace

TAlignStats::TAlignStats() {
    Clear();
}

void TAlignStats::Clear() {
    belowCount = belowSum = aboveCount = aboveSum = 0;
    // Empty extremes start at the opposite ends of the int range, so the first item replaces them
    // and merging an empty side changes nothing.
    belowMin = aboveMin = belowMinRef = INT_MAX;
    belowMax = aboveMax = aboveMaxRef = INT_MIN;
}

void TAlignStats::Add(bool isAbove, int y, int ref) {
    int v = WrapAdd(y, ref);
    if (isAbove) {
        ++aboveCount;
        aboveSum = WrapAdd(aboveSum, v);
        aboveMin = std::min(aboveMin, v);
        aboveMax = std::max(aboveMax, v);
        aboveMaxRef = std::max(aboveMaxRef, ref);
    } else {
        ++belowCount;
        belowSum = WrapAdd(belowSum, v);
        belowMin = std::min(belowMin, v);
        belowMax = std::max(belowMax, v);
        belowMinRef = std::min(belowMinRef, ref);
    }
}

void TAlignStats::ConditionalAdd(TAlignStats& other, bool mergeAbove, bool mergeBelow, bool whenEmpty) {
    if (mergeBelow || (whenEmpty && belowCount == 0)) {
        belowCount = WrapAdd(belowCount, other.belowCount);
        belowSum = WrapAdd(belowSum, other.belowSum);
        belowMin = std::min(belowMin, other.belowMin);
        belowMinRef = std::min(belowMinRef, other.belowMinRef);
        belowMax = std::max(belowMax, other.belowMax);
    }
    if (mergeAbove || (whenEmpty && aboveCount == 0)) {
        aboveCount = WrapAdd(aboveCount, other.aboveCount);
        aboveSum = WrapAdd(aboveSum, other.aboveSum);
        aboveMin = std::min(aboveMin, other.aboveMin);
        aboveMax = std::max(aboveMax, other.aboveMax);
        aboveMaxRef = std::max(aboveMaxRef, other.aboveMaxRef);
    }
}

int TAlignStats::SelectNewY(bool isAbove, int mode, int base, int fallback, int value) const {
    int count = isAbove ? aboveCount : belowCount;
    // Mode 3 takes no height from the items, so it works on an empty side; for the average this
    // test also keeps the divisor from being zero.
    if (mode != 3 && count == 0) return fallback;
    switch (mode) {
    case 0:
        // Nearest to the staff is the lowest item above it but the highest below it: with below
        // heights -30 and -50, mode 0 gives base - 30 and mode 1 gives base - 50.
        return WrapAdd(base, isAbove ? aboveMin : belowMax);
    case 1:
        return WrapAdd(base, isAbove ? aboveMax : belowMin);
    case 3:
        return WrapAdd(base, value);
    default:
        // Integer division drops the fraction toward zero, so a sum of -5 over 2 items gives -2.
        return WrapAdd(base, (isAbove ? aboveSum : belowSum) / count);
    }
}
