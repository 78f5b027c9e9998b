// A smart shape as a positioned item: its number and a copy of its record as the host delivers it.
// Its place is its start; its y is the vertical offset of one end or both.
#pragma once
#include "expression.h"
#include "pdk_records_smartshapes.h"

class TSmartShape : public TExpression {
  public:
    TSmartShape(int number, const EDTOldSmartShape& record);
    TSmartShape(const TSmartShape&);
    ~TSmartShape() override;

    bool IsText() override;
    bool IsShape() override;
    int DyNumber() override;
    // The start's y, the end's when the start lies outside the measures, the mean when both lie inside.
    int GetY(int fromMeasure, int toMeasure) override;
    // Makes the shape visible and moves the ends inside the measures.
    void SetY(int y, int fromMeasure, int toMeasure) override;
    // 0 both ends to the higher, 1 to the lower, 2 to their mean, others the end to the start.
    void Straighten(int mode) override;
    void* pdata() override;
    // Writes the record back under the shape's number.
    bool Save() override;

    // ---- the record's fields as the list reads them
    int Type() const { return rec.shapeType; }
    bool EntryBased() const { return rec.IsEntryBasedSmartShape(); }
    int StartStaff() const { return rec.termSeg1.endPt.inst; }
    int StartMeasure() const { return rec.termSeg1.endPt.meas; }
    uint32_t StartPosition() const { return rec.termSeg1.endPt.position; }
    int EndStaff() const { return rec.termSeg2.endPt.inst; }
    int EndMeasure() const { return rec.termSeg2.endPt.meas; }
    uint32_t EndPosition() const { return rec.termSeg2.endPt.position; }
    int StartY() const { return rec.termSeg1.endPtAdj.offset.y; }
    int EndY() const { return rec.termSeg2.endPtAdj.offset.y; }

    int number;
    EDTOldSmartShape rec;
};
