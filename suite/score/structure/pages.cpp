// Page specifications and the page-of-system questions.
#include "pages.h"

#include "fxcalls.h"
#include "fxgeneric.h"

namespace {

// Holds the page records in page order and works out which systems a page has from the first
// systems alone, since a page's end shows only in where a later page begins. Edits stay in memory
// until SaveAll writes the list back.
constexpr int MAX_PAGES = 9999;

} // namespace

void TPages::Reload() {
    pages.clear();
    for (int p = 1; p <= MAX_PAGES; ++p) {
        EDTPageSpec spec;
        if (!fx_loadother(TAG_PAGE_SPEC, p, 0, &spec, sizeof spec)) break;
        pages.push_back(spec);
    }
}

// With first systems 1, 4 and 7, system 5 is on page 2, because page 3 starts beyond it. The last
// page takes every system from its first one up.
int TPages::GetPageOfSystem(int system) const {
    int n = Count();
    for (int p = 1; p <= n; ++p) {
        int first = FirstSystem(p);
        if (first <= 0 || first > system) continue;
        if (first == system || p == n || FirstSystem(p + 1) > system) return p;
    }
    return 0;
}

int TPages::GetSystemsOnPage(int page) const {
    int n = Count(), count = 0;
    if (page == n && page >= 2) {
        // No later page marks the end of the last one, so it borrows the count of the page before.
        count = FirstSystem(page) - FirstSystem(page - 1);
    } else if (page >= 1 && page < n) {
        if (FirstSystem(page) < 0) return 0;
        count = FirstSystem(page + 1) - FirstSystem(page);
    } else if (n >= 2) {
        count = FirstSystem(2) - FirstSystem(1);
    }
    if (count > 0) return count;
    FX_AlertMessage(nullptr, 0, 0, "Error determining the systems on page", FX_VERSION);
    return 0;
}

int TPages::GetLastSystemOn(int page) const {
    int n = Count();
    if (page < 1 || page >= n || FirstSystem(page) < 1) return 0;
    // Blank pages are stepped over: with first systems 1, -1 and 5, page 1 ends at system 4.
    for (int q = page + 1; q <= n; ++q)
        if (FirstSystem(q) > 0) return FirstSystem(q) - 1;
    return 0;
}

void TPages::SaveAll() const {
    for (size_t p = 0; p < pages.size(); ++p)
        fx_saveother(TAG_PAGE_SPEC, int(p + 1), 0, &pages[p], sizeof(EDTPageSpec));
}

void TPages::InsertPageAfter(int page) {
    if (page < 1 || page > Count()) return;
    EDTPageSpec copy = pages[size_t(page - 1)];
    copy.firstSystem = -1;
    pages.insert(pages.begin() + page, copy);
}
