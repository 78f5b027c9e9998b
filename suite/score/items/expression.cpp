// The base behaviour of positioned items.
#include "expression.h"

#include <cstdint>

TExpression::TExpression() = default;
TExpression::TExpression(const TExpression&) = default;
TExpression::~TExpression() = default;

int TExpression::GetX(int, int, int, double) {
    return 0;
}

int TExpression::GetTextExtent(const EMeasureMetrics&, const EEntryMetrics*, int&, int&, int&, int&) {
    return 0;
}

void TExpression::Straighten(int) {}

void TExpression::Calculate(int, int, double, int, bool, const EMeasureMetrics&, const EEntryMetrics*) {}

int SortKeyOf(int measure, int eduPos, int duration) {
    // In 64 bits: the position of an entry-attached item is an entry number and can be large.
    int64_t key = int64_t(measure) * 1000;
    if (duration > 0) key += int64_t(eduPos) * 1000 / duration;
    return static_cast<int>(key);
}
