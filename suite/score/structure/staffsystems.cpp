// Staff systems: reloading with layout updates, statistics, widths, measure lookups, locks, splits.
#include "staffsystems.h"

#include "hostyear.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "updatelayout.h"

#include <cstring>

namespace {

// Keeps the host's staff systems as a list and works on that copy, writing changed records back.
// Reload fills the list, asking the host for a new layout when it meets a system without measures,
// and gathers statistics on the way; the lookups and edits then rely on what it loaded. System
// numbers are 1-based, and a system's measures run from its first up to, but not including, its
// next measure. A split changes the system records, the measure locks and, unless told otherwise,
// the staff lists, which must stay in step with the system numbers.
constexpr unsigned int SOIS = MAKETAG('S', 'O', 'I', 'S');
constexpr unsigned int SOMS = MAKETAG('S', 'O', 'M', 'S');
constexpr int MAX_SYSTEMS = 99999;
// The old measure-spec layout the lock flag is read from, where it is the word at +16.
constexpr int MEASURE_SPEC_OLD_VERSION = 0x05000005;
constexpr uint16_t MEASURE_FLAG_800 = 0x800;

void Alert(const char* text) {
    FX_AlertMessage(nullptr, 0, 0, text, FX_VERSION);
}

int Mean(double sum, int n) {
    return n > 0 ? int(sum / n) : 0;
}

// The range is tested first because the measure number is narrowed to a short for the call.
bool MeasureExists(int measure) {
    EDTMeasureSpec2014 spec;
    return measure >= 1 && measure < 0x8000 && fx_loadmeasurespec(short(measure), spec);
}

} // namespace

// True when no measure follows the last loaded system; with an empty list, when the score has no
// measure 1.
bool TStaffSystems::Complete() const {
    return !MeasureExists(systems.empty() ? 1 : systems.back().nextMeasure);
}

void TStaffSystems::Reload(const TPages* pages) {
    for (int restarts = 0;; ++restarts) {
        minValue = 100000;
        maxValue = 0;
        // Each restart begins from nothing, since the layout update may have changed systems
        // already read.
        systems.clear();
        double widthSum = 0, maxSum = 0;
        int widthCount = 0, maxCount = 0, prev = 0, width = 0;
        bool restart = false;
        for (int s = 1; s <= MAX_SYSTEMS && s < 0x8000; ++s) {
            EDTStaffSystemSpec2005 spec;
            if (!fx_loadstaffsystemspec(short(s), spec)) break;
            // A zero measure number marks a system not yet laid out. No update is asked for when
            // the system before it already reaches the end of the score, when updates are being
            // avoided, or when the restarts are used up; the record is then taken as it stands.
            // The test of s > 1 also keeps back() off an empty list.
            if ((spec.firstMeasure == 0 || spec.nextMeasure == 0) && !GAvoidUpdateLayout &&
                restarts < MAX_LAYOUT_RESTARTS && !(s > 1 && !MeasureExists(systems.back().nextMeasure))) {
                FX_UpdateLayout(1, 0, FX_VERSION);
                restart = true;
                break;
            }
            int v = spec.horzFactor;
            if (v < minValue) minValue = v;
            // Works one system behind, so the last system's factor enters minValue but not
            // maxValue or avgMaxValue. Only factors that set a new maximum are averaged: 100, 120,
            // 110, 130 give a maximum of 120 and an average of (100 + 120) / 2 = 110.
            if (prev > maxValue) {
                maxValue = prev;
                maxSum += prev;
                ++maxCount;
            }
            prev = v;
            if (width > 0) {
                widthSum += width;
                ++widthCount;
            }
            systems.push_back(spec);
            // Must follow the push_back, because GetWidthOfSystem reads the system from the list.
            // The width is added in the next round, which leaves the last system out of avgWidth;
            // without pages it stays 0.
            if (pages) width = GetWidthOfSystem(s, *pages);
        }
        if (restart) continue;
        avgWidth = Mean(widthSum, widthCount);
        avgMaxValue = Mean(maxSum, maxCount);
        return;
    }
}

int TStaffSystems::GetWidthOfSystem(int system, const TPages& pages) const {
    int page = pages.GetPageOfSystem(system);
    if (page < 1 || page > pages.Count() || system < 1 || system > Count()) return 0;
    const EDTPageSpec& p = pages.pages[size_t(page - 1)];
    const EDTStaffSystemSpec2005& s = systems[size_t(system - 1)];
    // Right margins are added, so a negative one narrows the system: page width 2000 with margins
    // 100 and -100 and system margins 50 and 0 give 1750.
    return p.width - p.leftMargin + p.rightMargin - s.leftMargin + s.rightMargin;
}

bool TStaffSystems::SaveSystem(int system) const {
    if (system < 1 || system > Count() || system >= 0x8000) return false;
    return fx_savestaffsystemspec(short(system), systems[size_t(system - 1)]);
}

// Clears the locks that start inside the system, then with lock writes one over the whole of it.
// For measures 5 to 8 the records at 6, 7 and 8 go, and the one at 5 gets the exclusive end 9.
bool TStaffSystems::AdjustFitMeasures(int system, bool lock) const {
    if (system < 1 || system > Count()) return false;
    int first = First(system), end = End(system);
    for (int m = first + 1; m < end; ++m)
        fx_deleteother(TAG_MEASURE_GROUP_LOCK, m, 0);
    if (!lock) return true;
    if (end < first) {
        Alert("Internal error: trying to lock invalid measure group.");
        return false;
    }
    EDTMeasureGroupLock rec;
    rec.end = uint16_t(end);
    return fx_saveother(TAG_MEASURE_GROUP_LOCK, first, 0, &rec, sizeof rec);
}

// The last system has no upper limit here: a measure beyond its end still counts as its own. A
// measure before the first system gives 0.
int TStaffSystems::GetSystemOfMeasure(int measure) const {
    int n = Count();
    for (int s = 1; s <= n; ++s)
        if (First(s) <= measure && (s == n || End(s) > measure)) return s;
    return 0;
}

int GetSystemOfMeasure(const TStaffSystems* systems, int measure) {
    return systems ? systems->GetSystemOfMeasure(measure) : 0;
}

int TStaffSystems::CountEntries(int staffList, int slot, int system) const {
    if (system < 1 || system > Count()) return 0;
    uint32_t freeVersion = HostVersionWord < 0x0A010000 ? 0x0A000000 : FX_VERSION;
    int layers = FX_GetMaxLayers(FX_VERSION), notes = 0;
    for (int m = First(system); m < End(system); ++m) {
        for (int layer = 0; layer < layers; ++layer) {
            EXTGF2005a* frame =
                FX_LoadTGF(uint16_t(staffList), int16_t(slot), int16_t(m), int16_t(layer), 1, FX_VERSION);
            if (!frame) continue;
            for (int i = 0; i < frame->count; ++i)
                if (frame->entries[i].flags & EF_NOTE) ++notes;
            // Every loaded frame is released here, before the next layer is loaded.
            FX_FreeTGF(frame, freeVersion);
        }
    }
    return notes;
}

bool TStaffSystems::SplitSystem(int system, int n, bool systemsOnly, int splitMeasure,
                                bool takeMarginsFromNext) {
    if (system < 1 || system > Count()) {
        Alert("Cannot split this system");
        return false;
    }
    const int s = system, first = First(s), measures = End(s) - first;
    if (End(s) < first + 2) {
        Alert("Cannot split this system");
        return false;
    }
    // Each system needs at least one measure. This also keeps the computed cuts below distinct and
    // above the first measure.
    if (n > measures) {
        Alert("Number of systems specified is too high");
        return false;
    }
    // A count below one would write the system's staff list over the lists after it.
    if (n < 1) {
        Alert("Cannot split this system");
        return false;
    }
    if (n == 1) return true; // one system: no pass, nothing to move
    std::vector<int> splits;
    // Cuts are worked out from the last to the first, the order SplitSystemAt needs. Twelve
    // measures from 1 in three systems give 1 + 12 * 2 / 3 = 9, then 1 + 12 * 1 / 3 = 5. A given
    // splitMeasure is used for every cut, so with more than two systems SplitSystemAt refuses the
    // repeat.
    for (int k = 1, end = End(s); k <= n - 1; ++k) {
        int split = splitMeasure;
        if (!split) {
            if (n == 2)
                split = s < Count() ? (first + First(s + 1)) / 2 : (first + end) / 2;
            else
                split = first + measures * (n - k) / n;
        }
        splits.push_back(split);
        end = split;
    }
    return SplitSystemAt(s, splits, systemsOnly, takeMarginsFromNext);
}

// Takes the cuts in descending order, since each one is made in system s, which keeps the part
// before it. Cuts 9 and 5 in measures 1 to 12 first give 1 to 8 and 9 to 12, then 1 to 4, 5 to 8
// and 9 to 12. All cuts are checked before the first change.
bool TStaffSystems::SplitSystemAt(int system, const std::vector<int>& splits, bool systemsOnly,
                                  bool takeMarginsFromNext) {
    if (system < 1 || system > Count()) {
        Alert("Cannot split this system");
        return false;
    }
    const int s = system, n = int(splits.size()) + 1;
    // Every cut must fall inside what is left of the system, or the lists would be corrupted.
    for (int k = 0, end = End(s); k < n - 1; ++k) {
        if (splits[size_t(k)] <= First(s) || splits[size_t(k)] >= end) {
            Alert("Cannot split this system");
            return false;
        }
        end = splits[size_t(k)];
    }
    if (n == 1) return true;

    for (int split : splits) {
        EDTStaffSystemSpec2005 copy = systems[size_t(s - 1)];
        systems.insert(systems.begin() + s, copy);
        systems[size_t(s - 1)].nextMeasure = int16_t(split);
        // The reference is taken after the insert, which may move the list's storage. The new
        // record keeps the old nextMeasure from the copy and needs only its first measure set.
        EDTStaffSystemSpec2005& added = systems[size_t(s)];
        if (takeMarginsFromNext && s + 2 <= Count()) {
            const EDTStaffSystemSpec2005& next = systems[size_t(s + 1)];
            added.word0 = next.word0;
            added.leftMargin = next.leftMargin;
            added.rightMargin = next.rightMargin;
            added.word6 = next.word6;
            added.word20 = next.word20;
        }
        added.firstMeasure = int16_t(split);
        // Rewrites the lock at the system's first measure to end at the cut, then locks the new
        // system from the cut on.
        AdjustFitMeasures(s, true);
        AdjustFitMeasures(s + 1, true);
        // The insert raised the number of every later system, so all records from s on are written
        // again.
        for (int t = s; t <= Count(); ++t)
            SaveSystem(t);
    }
    if (systemsOnly) return true;

    // Staff lists move up by n - 1, from the last down so that each is read before it is
    // overwritten. Splitting system 2 of 4 in three copies list 4 to 6 and 3 to 5; lists 3 and 4
    // then take system 2's own.
    for (int t = Count(); t >= s + n; --t) {
        TInstruments list{short(t - n + 1)};
        list.count = 1000;
        list.SaveSystem(static_cast<unsigned short>(t));
    }
    TInstruments own{short(s)};
    own.count = 1000;
    for (int t = s + 1; t <= s + n - 1; ++t)
        own.SaveSystem(static_cast<unsigned short>(t));
    return true;
}

bool TStaffSystems::GetLayoutInfo(short system, HVX_LAYOUTINFO* info, bool withPage, TInstruments& staves,
                                  TPages& pages) {
    if (!info) return false;
    info->size = sizeof(HVX_LAYOUTINFO);
    // An empty staff list is refused because the top offset comes from its first staff.
    if (system < 1 || system > Count() || staves.staves.empty()) return false;
    HVXLayoutSources from;
    from.withPage = withPage;
    if (withPage) {
        if (HVXFindPage(system, from.pageNumber, from.pageFirst, from.pageLast) != HVX_OK ||
            from.pageNumber > pages.Count())
            return false;
        from.page = pages.pages[size_t(from.pageNumber - 1)];
    } else {
        std::memset(info, 0, sizeof(HVX_LAYOUTINFO));
        // The clearing wiped the size set above, so it is set again.
        info->size = sizeof(HVX_LAYOUTINFO);
    }
    from.system = systems[size_t(system - 1)];
    from.staffList = staves.listId;
    from.topOffset = HVXTopOffset(staves.staves.front().rec);
    if (HostYear >= 2001) {
        EDTMeasureSpec old;
        if (!fx_loadotherwithversion(SOMS, from.system.firstMeasure, 0, &old, sizeof old,
                                     MEASURE_SPEC_OLD_VERSION))
            return false;
        from.measureFlag = (old.word16 & MEASURE_FLAG_800) != 0;
    }
    for (const TInstrRec& r : staves.staves) {
        EDTStaffSpec2014 spec;
        if (!fx_loadother(SOIS, r.Staff(), 0, &spec, sizeof spec)) return false;
        // A hidden staff is left out of the count but still goes into the list, marked as not
        // visible.
        if ((spec.hideFlags & SS44_HIDDEN) != SS44_HIDDEN) ++from.staffCount;
        from.staves.push_back({r.Position(), (spec.hideFlags & SS44_HIDDEN) == 0, int16_t(r.Staff())});
    }
    HVXFillLayoutInfo(from, *info);
    return true;
}
