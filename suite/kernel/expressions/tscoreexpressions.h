// Score-expression assignments ('SODY') as positioned items, and the region walker that collects,
// deletes, copies, rescales, converts or snaps them; plus clearing a staff or a region of them.
#pragma once
#include "edtscoreexpressionwrap.h"
#include "expressions.h"
#include "pdk_records_expressions.h"
#include "pdk_types.h"

struct TData;
class TInstruments;
class TMiscKernel;
class TStaffSystems;

class TScoreExpression : public TExpression {
  public:
    // A negative placement number clears the placement record. With systems the reference height is
    // the host's vertical reference point of the expression, else 0.
    TScoreExpression(int measure, int inci, const EDTScoreExpression2009& rec, int placementNo,
                     const EDTSeparatePlacement& placement, int staff, const TStaffSystems* systems);
    TScoreExpression(const TScoreExpression&) = default;
    ~TScoreExpression() override = default;

    bool IsText() override { return (record.flag & SEF_SHAPE) == 0; }
    bool IsShape() override { return (record.flag & SEF_SHAPE) != 0; }
    int DyNumber() override { return record.dynumber; }
    int GetY(int, int) override { return record.lineAdd; }
    void SetY(int y, int, int) override { record.lineAdd = static_cast<int16_t>(y); }
    void* pdata() override { return &record; }
    bool Save() override;

    EDTScoreExpressionWrap record;
    int placementNo = -1;
    EDTSeparatePlacement placement{};
};

class TTextExpressions2012;

class TScoreExpressions : public TExpressions {
  public:
    TScoreExpressions() = default;
    ~TScoreExpressions() = default;

    // By measure, then EDU position; equal items in no defined order.
    void Sort();
    // Walks the assignments of firstMeasure..lastMeasure (see the parameters' comments in the source).
    // Sets `refused` when the host refused a load the walk needed: what it did not give is missing.
    void Load(int firstMeasure, int lastMeasure, EREGION region, TData (*options)[30], int staff,
              bool deleteMode, int targetStaff, int staffCode, bool convert, bool copyMode,
              TInstruments* staves, bool deleteShared, bool oneStaffOnly, TMiscKernel* kernel, double factor,
              const TStaffSystems* systems, bool unusedFlag, bool snap, int snapOffset, int snapLimit,
              bool unused);
    // Writes the collected (copy-mode) items into the target region; definitions are found or made
    // in the target cache by their text.
    void Save(EREGION target, TTextExpressions2012& source, TTextExpressions2012& targetCache,
              TMiscKernel* unused);

    bool refused = false; // the last Load met a load the host refused
};

// The first assignment of the region in firstMeasure..lastMeasure whose EDU position, scaled by the
// factor as Load scales it, leaves the 16-bit field that holds it: its measure and the scaled value.
bool FindPositionPastRange(int firstMeasure, int lastMeasure, EREGION region, double factor, int& measure,
                           double& scaled);
// Deletes the score expressions of one staff (see TScoreExpressions::Load's delete mode).
void ClearScoreExpressions(int firstMeasure, int lastMeasure, EREGION region, int staff, bool shared,
                           bool flag);
// The same for every staff of the region.
void ClearScoreExpressions(EREGION region, bool shared);
