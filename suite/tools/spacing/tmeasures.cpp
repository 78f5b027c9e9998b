// Measure fitting over the document's staff systems.
#include "tmeasures.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "commandglobals.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "instruments.h"
#include "pdk_records_spacing.h"
#include "staffsystems.h"
#include "updatelayout.h"

namespace {

constexpr int kMaxMeasures = 100000;
constexpr int kFitSteps = 400;
constexpr int kRedistributeSteps = 1000;
constexpr int kMaxPasses = 100;
constexpr int kMaxStalls = 20;
constexpr uint16_t kForcedBoundary = 0x8000; // +14 bit 15

void Alert(const char* text) {
    FX_AlertMessage(nullptr, 0, 0, text, FX_VERSION);
}

EDTStaffSystemSpec2005& System(TStaffSystems& s, int n) {
    return SystemRecord(s, n);
}

} // namespace

void MoveOptimisation(int from, int to) {
    TInstruments list{short(from)};
    list.count = 1000;
    list.SaveSystem(static_cast<unsigned short>(to));
}

EDTStaffSystemSpec2005& SystemRecord(TStaffSystems& systems, int system) {
    return systems.systems[size_t(system - 1)];
}

int MeasureCount() {
    EDTMeasureSpec2014 spec;
    int n = 0;
    while (n < 0x7FFF && fx_loadmeasurespec(short(n + 1), spec))
        ++n;
    return n;
}

void CopySystemAttributes(EDTStaffSystemSpec2005& to, const EDTStaffSystemSpec2005& from) {
    to.word0 = from.word0;
    to.leftMargin = from.leftMargin;
    to.rightMargin = from.rightMargin;
    to.word6 = from.word6;
    to.flags = from.flags;
    to.percent = from.percent;
}

TMeasures::TMeasures(TStaffSystems* list) : systems(list) {
    EDTMeasureSpec2014 spec;
    // Measure numbers are 16-bit: past 32767 a load would ask for measure -32768 and on. A covered
    // measure is added only once its specification loads, so the three lists stay in step.
    for (int m = 1; m <= kMaxMeasures && m < 0x8000 && fx_loadmeasurespec(short(m), spec); ++m) {
        specs.push_back(spec);
        EDTMultimeasureRest rest;
        if (fx_loadother(TAG_MULTIMEASURE_REST, m, 0, &rest, sizeof rest)) {
            widths.push_back(rest.width);
            covered.push_back(false);
            while (m + 1 < rest.endMeasure && m + 1 < 0x8000 && fx_loadmeasurespec(short(m + 1), spec)) {
                ++m;
                specs.push_back(spec);
                widths.push_back(0);
                covered.push_back(true);
            }
        } else {
            widths.push_back(spec.width);
            covered.push_back(false);
        }
    }
    if (!systems) return;
    for (size_t i = 0; i < specs.size(); ++i) {
        const int s = systems->GetSystemOfMeasure(int(i) + 1);
        if (s == 0) {
            onPageWidths.push_back(0);
            continue;
        }
        const int32_t factor = systems->systems[size_t(s - 1)].horzFactor;
        onPageWidths.push_back(factor >= 0 ? int32_t(int64_t(widths[i]) * factor / 10000) : widths[i]);
    }
}

int TMeasures::Width(int measure) const {
    return measure >= 1 && size_t(measure) <= widths.size() ? widths[size_t(measure - 1)] : 0;
}

bool TMeasures::Covered(int measure) const {
    return measure >= 1 && size_t(measure) <= covered.size() && covered[size_t(measure - 1)];
}

int TMeasures::GroupAfter(int measure) const {
    int c = 1;
    while (Covered(measure + c))
        ++c;
    return c;
}

int TMeasures::GroupBefore(int end) const {
    int start = end - 1;
    while (start > 1 && Covered(start))
        --start;
    return end - start;
}

std::vector<int> TMeasures::UnitStarts(int first, int end) const {
    std::vector<int> starts;
    for (int m = first; m < end; ++m)
        if (m == first || !Covered(m)) starts.push_back(m);
    return starts;
}

int TMeasures::Units(int first, int end) const {
    return int(UnitStarts(first, end).size());
}

std::vector<int> TMeasures::Cuts(int first, int end, int n) const {
    const std::vector<int> starts = UnitStarts(first, end);
    std::vector<int> cuts;
    const int units = int(starts.size());
    for (int k = 1; k <= n - 1 && n <= units; ++k)
        cuts.push_back(starts[size_t(units * (n - k) / n)]);
    return cuts;
}

int TMeasures::NextBoundary(int measure) const {
    while (Covered(measure))
        ++measure;
    return measure;
}

bool TMeasures::Complete() const {
    return specs.size() >= size_t(std::max<int>(DocRegion->end.measure, 0)) ||
           specs.size() >= size_t(kMaxMeasures);
}

int TMeasures::AddMeasureWidths(int system, int startOffset, int endOffset) const {
    if (!systems || system < 1 || system > systems->Count()) return 0;
    int64_t sum = 0;
    const int from = systems->First(system) + startOffset, to = systems->End(system) + endOffset - 1;
    for (int m = std::max(from, 1); m <= to && size_t(m) <= widths.size(); ++m)
        sum += widths[size_t(m - 1)];
    return int(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
}

bool TMeasures::FitMeasures(int first, int last, int n, const EREGION* region, bool splitFlag,
                            bool progress) {
    if (!systems || systems->Count() == 0) return false;
    // A multimeasure rest stays in one system: a range that begins or ends inside one takes it whole.
    while (first > 1 && Covered(first))
        --first;
    last = NextBoundary(last + 1) - 1;
    for (int m = first + 1; m <= last && size_t(m) <= specs.size(); ++m) {
        if (!(specs[size_t(m - 1)].flags2 & kForcedBoundary)) continue;
        const int k = std::max(1, int(int64_t(n) * (m - first) / (last - first + 1)));
        const int rest = n - k;
        if (rest > 0) {
            const bool a = FitMeasures(first, m - 1, k, region, splitFlag, progress);
            const bool b = FitMeasures(m, last, rest, region, splitFlag, progress);
            return a && b;
        }
    }
    FXMassEditHandle edit = progress ? FX_StartMassEdit(nullptr, kFitSteps, FX_VERSION) : nullptr;
    if (!FitRange(first, last, n, region, splitFlag, edit)) {
        if (edit) FX_EndMassEdit(edit, 1, FX_VERSION);
        return false;
    }
    if (edit) FX_EndMassEdit(edit, 0, FX_VERSION);
    RedistributeMeasures(systems->GetSystemOfMeasure(first), systems->GetSystemOfMeasure(first) + n - 1, true,
                         progress);
    FX_UpdateLayout(1, 0, FX_VERSION);
    return true;
}

bool TMeasures::FitRange(int first, int last, int n, const EREGION* region, bool splitFlag,
                         FXMassEditHandle) {
    TStaffSystems& list = *systems;
    // The range is made whole systems first: the systems holding its bounds are split there, so that
    // the measures before and after it keep their systems. Moving the neighbours' bounds instead
    // leaves a range that lies inside one system without a system of its own to fit into.
    const int s1 = list.GetSystemOfMeasure(first);
    if (s1 == 0) return false;
    if (first > list.First(s1) && !list.SplitSystem(s1, 2, splitFlag, first, false)) {
        Alert("Error: unable to split a system.");
        return false;
    }
    int start = list.GetSystemOfMeasure(first);
    int sN = list.GetSystemOfMeasure(last);
    // Without a caller's region the range is taken to go on: the measures after it keep their system.
    const bool regionGoesOn = !region || region->end.measure > last;
    if (regionGoesOn && last + 1 < list.End(sN)) {
        if (!list.SplitSystem(sN, 2, splitFlag, last + 1, false)) {
            Alert("Error: unable to split a system.");
            return false;
        }
    }
    sN = list.GetSystemOfMeasure(last);
    int need = n - (sN - start + 1);
    while (need > 0) {
        // A multimeasure rest counts as one measure: a system of nothing but one is not split.
        int t = sN;
        while (t >= start && Units(list.First(t), list.End(t)) < 2)
            --t;
        if (t < start) {
            Alert("Error: the amount of systems does not seem appropriate for the number of measures.");
            return false;
        }
        const int c = std::min(Units(list.First(t), list.End(t)), need + 1);
        if (!list.SplitSystemAt(t, Cuts(list.First(t), list.End(t), c), splitFlag, false)) {
            Alert("Error: unable to split a system.");
            return false;
        }
        need -= c - 1;
        sN += c - 1;
    }
    // A split inside a multimeasure rest would part it from the measures it covers: such a boundary
    // moves on to the measure after the rest.
    for (int s = start + 1; s <= sN; ++s) {
        bool moved = false;
        while (Covered(list.First(s)) && list.First(s) + 1 < list.End(s)) {
            System(list, s).firstMeasure = int16_t(list.First(s) + 1);
            System(list, s - 1).nextMeasure = int16_t(list.First(s));
            moved = true;
        }
        if (moved) {
            list.SaveSystem(s - 1);
            list.SaveSystem(s);
        }
    }
    const int lastSys = start + n - 1;
    // Surplus systems: their measures go, one boundary group at a time, to the narrowest system.
    // Until the last system reaches the range's end, not a fixed count of measures: a group with a
    // multimeasure rest moves several at once, and a fixed count would carry measures past the range.
    for (int guard = 0; list.End(lastSys) <= last && guard <= last - first + 1; ++guard) {
        int best = start, bestWidth = INT_MAX;
        for (int s = start; s <= lastSys; ++s) {
            const int w = AddMeasureWidths(s, 0, 1);
            if (w < bestWidth) bestWidth = w, best = s;
        }
        for (int s = best; s <= lastSys; ++s) {
            const int c = GroupAfter(list.End(s));
            System(list, s).nextMeasure = int16_t(list.End(s) + c);
            if (s < lastSys) System(list, s + 1).firstMeasure = int16_t(list.First(s + 1) + c);
        }
    }
    if (sN > lastSys) {
        const int d = sN - lastSys;
        list.systems.erase(list.systems.begin() + lastSys, list.systems.begin() + sN);
        if (!splitFlag)
            for (int t = lastSys + 1; t <= list.Count(); ++t)
                MoveOptimisation(t + d, t);
        for (int s = start; s <= list.Count(); ++s)
            list.SaveSystem(s);
        for (int s = list.Count() + 1; s <= list.Count() + d; ++s)
            fx_deleteother(MAKETAG('S', 'O', 'S', 'S'), s, 0);
    } else {
        for (int s = start; s <= lastSys; ++s)
            list.SaveSystem(s);
    }
    for (int s = start; s <= lastSys; ++s)
        list.AdjustFitMeasures(s, true);
    return true;
}

bool TMeasures::RedistributeMeasures(int f, int l, bool lock, bool progress) {
    if (!systems || f < 1 || l > systems->Count() || f > l) return false;
    TStaffSystems& list = *systems;
    if (f == l) {
        list.AdjustFitMeasures(l, lock);
        return false;
    }
    int64_t total = 0;
    for (int s = f; s <= l; ++s)
        total += AddMeasureWidths(s, 0, 0);
    const int64_t target = total / (l - f + 1);
    auto dev = [&](int64_t w) { return std::llabs(w - target); };
    FXMassEditHandle edit = progress ? FX_StartMassEdit(nullptr, kRedistributeSteps, FX_VERSION) : nullptr;
    int64_t best = LLONG_MAX, previous = -1;
    int stalls = 0;
    bool anyMoved = false;
    // A cycle is a layout seen on one of the last three passes (the systems' first measures). The
    // moves made are no test: the same move on two passes in a row is progress, not a cycle, and
    // stopping there would leave the widths half evened out.
    std::vector<std::vector<int16_t>> recent;
    auto layout = [&] {
        std::vector<int16_t> firsts;
        for (int s = f; s <= l; ++s)
            firsts.push_back(int16_t(list.First(s)));
        return firsts;
    };
    recent.push_back(layout());
    for (int pass = 1;; ++pass) {
        if (edit && !FX_MassEditProgress(edit, 1, 0, 0, -1, FX_VERSION)) break;
        int64_t passDev = 0;
        bool moved = false;
        for (int s = f; s < l; ++s) {
            const int t = s + 1;
            const int64_t ws = AddMeasureWidths(s, 0, 0), wt = AddMeasureWidths(t, 0, 0);
            const int64_t oldS = dev(ws), oldT = dev(wt), oldDev = oldS + oldT;
            auto takes = [&](int64_t ns, int64_t nt) {
                if (ns == 0 || nt == 0) return false;
                const int64_t devS = dev(ns), devT = dev(nt), newDev = devS + devT;
                const bool bothStay = devS * 100 >= oldS * 80 && devT * 100 >= oldT * 80;
                return !(newDev >= oldDev && (newDev * 95 / 100 > oldDev || bothStay));
            };
            const int up = GroupAfter(list.First(t)), down = GroupBefore(list.End(s));
            bool done = false;
            // Each move leaves the giving system a measure of its own: a group running past its end
            // (a rest across a boundary) would put its first measure after its last.
            if (list.End(t) - list.First(t) > up &&
                takes(AddMeasureWidths(s, 0, up), AddMeasureWidths(t, up, 0))) {
                System(list, s).nextMeasure = int16_t(list.End(s) + up);
                System(list, t).firstMeasure = int16_t(list.First(t) + up);
                done = true;
            } else if (list.End(s) - list.First(s) > down &&
                       takes(AddMeasureWidths(s, 0, -down), AddMeasureWidths(t, -down, 0))) {
                System(list, s).nextMeasure = int16_t(list.End(s) - down);
                System(list, t).firstMeasure = int16_t(list.First(t) - down);
                done = true;
            } else if (t + 1 <= l) {
                const int u = t + 1;
                // Each system passes on a whole group, as the two-way moves do, so that no move parts a
                // multimeasure rest from its covered measures; none may leave a system empty.
                const int64_t oldThree = oldDev + dev(AddMeasureWidths(u, 0, 0));
                const int upU = GroupAfter(list.First(u));
                const int64_t fs = AddMeasureWidths(s, 0, up), ft = AddMeasureWidths(t, up, upU),
                              fu = AddMeasureWidths(u, upU, 0);
                const int downT = GroupBefore(list.End(t));
                const int64_t bs = AddMeasureWidths(s, 0, -down), bt = AddMeasureWidths(t, -down, -downT),
                              bu = AddMeasureWidths(u, -downT, 0);
                if (fs && ft && fu && list.End(u) - list.First(u) > upU &&
                    dev(fs) + dev(ft) + dev(fu) < oldThree) {
                    System(list, s).nextMeasure = int16_t(list.End(s) + up);
                    System(list, t).firstMeasure = int16_t(list.First(t) + up);
                    System(list, t).nextMeasure = int16_t(list.End(t) + upU);
                    System(list, u).firstMeasure = int16_t(list.First(u) + upU);
                    done = true;
                } else if (bs && bt && bu && list.End(s) - list.First(s) > down &&
                           dev(bs) + dev(bt) + dev(bu) < oldThree) {
                    System(list, s).nextMeasure = int16_t(list.End(s) - down);
                    System(list, t).firstMeasure = int16_t(list.First(t) - down);
                    System(list, t).nextMeasure = int16_t(list.End(t) - downT);
                    System(list, u).firstMeasure = int16_t(list.First(u) - downT);
                    done = true;
                }
                if (done) list.SaveSystem(u);
            }
            if (done) {
                list.SaveSystem(s);
                list.SaveSystem(t);
                moved = anyMoved = true;
            }
            passDev += dev(AddMeasureWidths(s, 0, 0));
            list.AdjustFitMeasures(s, lock);
        }
        list.AdjustFitMeasures(l, lock);
        passDev += dev(AddMeasureWidths(l, 0, 0));
        if (passDev != previous && passDev < best)
            stalls = 0;
        else
            ++stalls;
        best = std::min(best, passDev);
        previous = passDev;
        const std::vector<int16_t> now = layout();
        if (std::find(recent.begin(), recent.end(), now) != recent.end()) break;
        recent.push_back(now);
        if (recent.size() > 3) recent.erase(recent.begin());
        if (!moved || pass >= kMaxPasses || (passDev == best && stalls >= kMaxStalls)) break;
    }
    if (edit) FX_EndMassEdit(edit, 0, FX_VERSION);
    return anyMoved;
}
