// A positioned item of the score (a score expression or a smart shape) as the alignment tools see
// it: a staff, a place in time, and a vertical position that can be read, set and straightened.
#pragma once

// The host's geometry of a measure and of an entry; only the callers that measure look inside.
struct EMeasureMetrics;
struct EEntryMetrics;

class TExpression {
  public:
    TExpression();
    TExpression(const TExpression&);
    TExpression& operator=(const TExpression&) = default;
    virtual ~TExpression();

    virtual bool IsText() = 0;
    // The item is a shape expression.
    virtual bool IsShape() = 0;
    virtual int DyNumber() = 0;
    // Vertical position in EVPU (higher = further up) over the measures fromMeasure..toMeasure.
    virtual int GetY(int fromMeasure, int toMeasure) = 0;
    virtual void SetY(int y, int fromMeasure, int toMeasure) = 0;
    virtual int GetX(int, int, int, double);
    virtual int GetTextExtent(const EMeasureMetrics& mm, const EEntryMetrics* em, int& height, int& width,
                              int& x, int& y);
    virtual void Straighten(int mode);
    // The item's host data; null when it has none to share.
    virtual void* pdata() = 0;
    virtual bool Save() = 0;
    virtual void Calculate(int, int, double, int, bool, const EMeasureMetrics& mm, const EEntryMetrics* em);

    // ---- where the item is
    int staff = 0;
    int itemNo = 0; // number within its source; set by the kinds that have one
    int measure = 0;
    int eduPos = 0;
    int sortKey = 0; // measure x 1000 + thousandths of the measure
    // ---- alignment state
    int refY = 0;       // added to the item's own y when statistics are gathered
    int shiftY = 0;     // extra shift the alignment adds when it sets a new y
    bool skip = false;  // takes no part in the current alignment
    bool above = false; // counts as above the staff
    bool marked = false;
};

// measure x 1000 + eduPos x 1000 / duration (the second term 0 without a positive duration).
int SortKeyOf(int measure, int eduPos, int duration);
