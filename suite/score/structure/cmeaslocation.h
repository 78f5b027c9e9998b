// The page and staff system of a measure, remembered between lookups so that a walk from measure to
// measure scans the system and page lists only when it leaves the system in hand.
#pragma once
#include "pages.h"
#include "staffsystems.h"

class CMeasLocation {
  public:
    // Nothing cached: every field 0. The ends are exclusive.
    short page = 0, pageFirstSys = 0, pageEndSys = 0;
    short sys = 0, sysFirstMeas = 0, sysEndMeas = 0;
    TStaffSystems& systems;
    TPages& pages;

    CMeasLocation(TStaffSystems& systems, TPages& pages) : systems(systems), pages(pages) {}

    // Makes the measure's system and page current; false when no system holds the measure.
    bool Locate(short measure);
    void Find(short measure);

    bool IsFirstSysMeas(short measure);
    bool IsLastSysMeas(short measure);
    bool IsFirstPageMeas(short measure);
    bool IsLastPageMeas(short measure);
    void CheckForPages() {}

  private:
    bool Holds(int measure) const { return sys != 0 && sysFirstMeas <= measure && measure < sysEndMeas; }
};
