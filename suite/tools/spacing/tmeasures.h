// The measure table behind the layout tools: every measure's specification and width, the measures
// hidden inside multimeasure rests, and the two ways of laying measures into staff systems: fitting
// a range into a number of systems and evening out neighbouring systems' widths.
#pragma once
#include <cstdint>
#include <vector>

#include "pdk_records_specs.h"
#include "pdk_types.h"

class TStaffSystems;

// System `to` takes the staff-list optimisation of system `from`.
void MoveOptimisation(int from, int to);
// The number of measures of the document.
int MeasureCount();
// The system's margins, distances, flags and percentage as `from` has them.
void CopySystemAttributes(EDTStaffSystemSpec2005& to, const EDTStaffSystemSpec2005& from);
// The record of a loaded system (1-based).
EDTStaffSystemSpec2005& SystemRecord(TStaffSystems& systems, int system);

class TMeasures {
  public:
    std::vector<EDTMeasureSpec2014> specs; // index = measure - 1
    std::vector<int32_t> onPageWidths;
    std::vector<int32_t> widths;
    std::vector<bool> covered; // hidden inside a multimeasure rest (not its first measure)
    TStaffSystems* systems = nullptr;

    explicit TMeasures(TStaffSystems* systems);
    // Whether the table reaches the document's last measure: a measure the host did not give cuts
    // it short, and the measures after it would look absent.
    bool Complete() const;

    // Measures first..last into n systems; false after an alert when the systems cannot be made.
    bool FitMeasures(int first, int last, int n, const EREGION* region, bool splitFlag, bool progress);
    // Evens out the widths of systems f..l by moving measures across their boundaries; true when any
    // measure moved.
    bool RedistributeMeasures(int f, int l, bool lock, bool progress);
    // The widths of the system's measures, its first measure moved by startOffset and its end by
    // endOffset.
    int AddMeasureWidths(int system, int startOffset, int endOffset) const;
    // The measures first..end-1 as a system shows them: a multimeasure rest and the measures it
    // covers count as one (so does a run of covered measures the range starts with).
    int Units(int first, int end) const;
    // The cuts that part measures first..end-1 into n shares of as many units each, the last cut
    // first (the order TStaffSystems::SplitSystemAt takes): none falls inside a multimeasure rest.
    std::vector<int> Cuts(int first, int end, int n) const;
    // The first measure at or after `measure` that a system may begin with.
    int NextBoundary(int measure) const;

  private:
    int Width(int measure) const;
    bool Covered(int measure) const;
    // The measure each unit of measures first..end-1 begins with (see Units).
    std::vector<int> UnitStarts(int first, int end) const;
    // Measures the boundary at `measure` carries along: it and the covered measures after it.
    int GroupAfter(int measure) const;
    // Measures before `end` back to the start of the multimeasure rest the last one belongs to.
    int GroupBefore(int end) const;
    bool FitRange(int first, int last, int n, const EREGION* region, bool splitFlag, FXMassEditHandle edit);
};
