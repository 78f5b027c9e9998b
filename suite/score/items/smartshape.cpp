// Smart shapes as positioned items.
#include "smartshape.h"

#include "fxcalls.h"
#include "fxrecords.h"

namespace {
// Context words of an entry-attached shape's ends once they were placed by hand.
constexpr int16_t kPlacedStart = 0x400D;
constexpr int16_t kPlacedEnd = 0x400C;

bool Inside(int m, int from, int to) {
    return m >= from && m <= to;
}
} // namespace

TSmartShape::TSmartShape(int number_, const EDTOldSmartShape& record) : number(number_), rec(record) {
    staff = StartStaff();
    measure = StartMeasure();
    eduPos = static_cast<int>(StartPosition());
    // Needs staff and measure set above, since the duration is looked up by both.
    int duration =
        FX_GetMeasureDuration(static_cast<int16_t>(staff), static_cast<int16_t>(measure), FX_VERSION);
    // Halfway through measure 5, at 2048 of 4096, the key is 5 * 1000 + 500 = 5500.
    sortKey = SortKeyOf(measure, eduPos, duration);
    refY = 0;
    // A height of exactly 0 counts as above.
    above = StartY() + refY >= 0;
}

TSmartShape::TSmartShape(const TSmartShape&) = default;
TSmartShape::~TSmartShape() = default;

bool TSmartShape::IsText() {
    return false;
}

bool TSmartShape::IsShape() {
    return false;
}

int TSmartShape::DyNumber() {
    return 0;
}

int TSmartShape::GetY(int from, int to) {
    // A shape that starts outside the range answers with its end's height, even when the end is
    // outside too.
    if (!Inside(StartMeasure(), from, to)) return EndY();
    if (Inside(EndMeasure(), from, to)) return (StartY() + EndY()) / 2;
    return StartY();
}

void TSmartShape::SetY(int y, int from, int to) {
    rec.flags = rec.flags & ~SSF_HIDDEN;
    bool entryBased = EntryBased();
    // The two ends are tested separately: a shape wholly inside the range becomes level at y,
    // while one that crosses its edge has only the inner end moved. The change stays in rec until
    // Save.
    if (Inside(StartMeasure(), from, to)) {
        rec.termSeg1.endPtAdj.offset.y = static_cast<int16_t>(y);
        if (entryBased) rec.termSeg1.endPtAdj.context = kPlacedStart;
    }
    if (Inside(EndMeasure(), from, to)) {
        rec.termSeg2.endPtAdj.offset.y = static_cast<int16_t>(y);
        if (entryBased) rec.termSeg2.endPtAdj.context = kPlacedEnd;
    }
}

void TSmartShape::Straighten(int mode) {
    // Both heights are read before either is written. From 24 and -12, mode 0 levels the shape at
    // 24, mode 1 at -12, mode 2 at 6, and other modes at the start's 24. Unlike SetY, this leaves
    // the hidden flag and the context words alone.
    int start = StartY(), end = EndY(), y;
    switch (mode) {
    case 0:
        y = start > end ? start : end;
        break;
    case 1:
        y = start < end ? start : end;
        break;
    case 2:
        // The mean of two 16-bit values always fits in 16 bits.
        y = (start + end) / 2;
        break;
    default:
        y = start;
        break;
    }
    rec.termSeg1.endPtAdj.offset.y = static_cast<int16_t>(y);
    rec.termSeg2.endPtAdj.offset.y = static_cast<int16_t>(y);
}

void* TSmartShape::pdata() {
    return nullptr;
}

bool TSmartShape::Save() {
    return fx_savesmartshape(number, rec);
}
