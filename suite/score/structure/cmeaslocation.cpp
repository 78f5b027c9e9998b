// Measure to system and page lookups over the walker's lists.
#include "cmeaslocation.h"

namespace {

// System numbers from here on are the host's markers, never real systems.
constexpr int kSystemNumberLimit = 65534;

} // namespace

bool CMeasLocation::Locate(short measure) {
    if (!Holds(measure)) Find(measure);
    return Holds(measure);
}

// Searches forward from the remembered system, so rising measures cost little.
void CMeasLocation::Find(short measure) {
    if (sys != 0 && page != 0 && Holds(measure)) return;
    // A measure before the remembered system resets everything, as the search never goes back.
    if (measure < sysFirstMeas) page = pageFirstSys = pageEndSys = sys = sysFirstMeas = sysEndMeas = 0;

    const int count = systems.Count();
    int found = 0;
    for (int s = sys + 1; s <= count && s < kSystemNumberLimit; ++s) {
        if (systems.First(s) <= measure && measure < systems.End(s)) {
            found = s;
            break;
        }
    }
    // The old location stays; Locate detects this by asking Holds again.
    if (found == 0) return;
    sys = short(found);
    sysFirstMeas = short(systems.First(found));
    sysEndMeas = short(systems.End(found));

    if (page != 0 && pageFirstSys <= sys && sys < pageEndSys) return;
    const int pageCount = pages.Count();
    // Pages without a positive first system are passed over. With first systems 1, 4, 0, 7 and
    // system 5, page 2 is taken and its end becomes 7.
    for (int p = page + 1; p <= pageCount; ++p) {
        const int first = pages.FirstSystem(p);
        if (first > sys) {
            pageEndSys = short(first);
            return;
        }
        if (first > 0) {
            page = short(p);
            pageFirstSys = short(first);
        }
    }
    // No later page starts beyond this system, so the page ends one past the last system.
    pageEndSys = short(count + 1);
}

bool CMeasLocation::IsFirstSysMeas(short measure) {
    return Locate(measure) && sysFirstMeas == measure;
}

bool CMeasLocation::IsLastSysMeas(short measure) {
    return Locate(measure) && sysEndMeas == measure + 1;
}

bool CMeasLocation::IsFirstPageMeas(short measure) {
    return IsFirstSysMeas(measure) && sys == pageFirstSys;
}

// The end fields are exclusive, hence the + 1.
bool CMeasLocation::IsLastPageMeas(short measure) {
    return IsLastSysMeas(measure) && sys + 1 == pageEndSys;
}
