// The document's page specifications as an in-memory copy that can be written back, with the
// questions of which page holds a system and which systems a page holds.
#pragma once
#include "pdk_records_layout.h"

#include <vector>

class TPages {
  public:
    std::vector<EDTPageSpec> pages; // index 0 = page 1

    TPages() { Reload(); }
    ~TPages() = default;

    // Page specs 1, 2, ... while they load (at most 9999).
    void Reload();
    int Count() const { return int(pages.size()); }
    // The page holding the system; 0 when none.
    int GetPageOfSystem(int system) const;
    // The number of systems on the page; 0 (after an alert unless the page is blank) when it cannot be told.
    int GetSystemsOnPage(int page) const;
    // The last system on the page; 0 when it cannot be told (always for the last page).
    int GetLastSystemOn(int page) const;
    void SaveAll() const;
    // A copy of the page after it, blank (first system -1); in memory only until SaveAll.
    void InsertPageAfter(int page);

    int FirstSystem(int page) const { return pages[size_t(page - 1)].firstSystem; }
};
