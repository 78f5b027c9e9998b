// The document's staff-system specifications as an in-memory copy with measure lookups, width
// statistics and the system edits of the layout tools (measure-group locks, splitting a system).
#pragma once
#include "hvx_layout.h"
#include "instruments.h"
#include "pages.h"
#include "pdk_records_specs.h"

#include <vector>

class TStaffSystems {
  public:
    std::vector<EDTStaffSystemSpec2005> systems; // index 0 = system 1
    int avgWidth = 0;    // mean positive width, the last system excluded (widths only with pages)
    int minValue = 0;    // smallest value at +14 over all systems
    int maxValue = 0;    // largest value at +14 over all systems but the last
    int avgMaxValue = 0; // mean of the values that raised maxValue

    explicit TStaffSystems(const TPages* pages) { Reload(pages); }
    ~TStaffSystems() = default;

    // Reloads every system; a system without measures asks the host for a layout update and starts
    // over (a bounded number of times). With pages, widths are computed for the statistics.
    void Reload(const TPages* pages);
    int Count() const { return int(systems.size()); }
    // Whether the systems reach the document's last measure: a system the host did not give cuts the
    // list short, and its measures would look as if they belonged to the system before.
    bool Complete() const;
    // Page width less the page's and the system's horizontal margins; 0 when unknown.
    int GetWidthOfSystem(int system, const TPages& pages) const;
    bool SaveSystem(int system) const;
    // Removes the measure-group locks inside the system; with lock, locks its measures as one group.
    bool AdjustFitMeasures(int system, bool lock) const;
    // The system holding the measure (the last one holds every later measure); 0 when none.
    int GetSystemOfMeasure(int measure) const;
    // Notes (entries that are not rests) of a staff over the system's measures and every layer.
    int CountEntries(int staffList, int slot, int system) const;
    // Splits the system into n, cut off from its end (at splitMeasure when non-zero, n = 2 only); the
    // systems' staff lists move along unless systemsOnly. False, after an alert, when refused.
    bool SplitSystem(int system, int n, bool systemsOnly, int splitMeasure, bool takeMarginsFromNext);
    // Splits the system at the given measures, each before the one before it (the first cut is the
    // last one in the system), into one more system than there are cuts.
    bool SplitSystemAt(int system, const std::vector<int>& splits, bool systemsOnly,
                       bool takeMarginsFromNext);
    // The layout record of the system from these lists, its staff list and the pages.
    bool GetLayoutInfo(short system, HVX_LAYOUTINFO* info, bool withPage, TInstruments& staves,
                       TPages& pages);

    int First(int system) const { return systems[size_t(system - 1)].firstMeasure; }
    int End(int system) const { return systems[size_t(system - 1)].nextMeasure; }
};

// GetSystemOfMeasure for a list that may be missing (null gives 0).
int GetSystemOfMeasure(const TStaffSystems* systems, int measure);

// How many times Reload asks for a layout update before it keeps systems without measures as they are.
constexpr int MAX_LAYOUT_RESTARTS = 3;
