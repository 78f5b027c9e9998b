// Lyric baselines in their fixed forms: piece baselines, cleared staff baselines and system offsets.
#include "lyricsbaselines.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "cleantgf.h"
#include "commandglobals.h"
#include "hostyear.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "selregion.h"
#include "staffpositions.h"
#include "staffsystems.h"
#include "syllableaccess.h"
#include "transposedview.h"
#include "textservices.h"
#include "tmisckernel.h"
#include "toolroutines.h"

namespace {

// The views that have systems of their own: the scroll view and the staff sets.
constexpr int kFirstViewSystem = 65500, kLastViewSystem = 65535;

int Opt(const TMiscKernel& k, int option) {
    return k.data[option - 1].val;
}

bool KindOn(const TMiscKernel& k, int kind) {
    return Opt(k, 25 + kind) != 0; // verses 25, choruses 26, sections 27
}

// Writes the records of a key for every number and enabled kind, the offset lowered by step per number.
void WriteSet(const TMiscKernel& k, int system, int staff, int offset, int step) {
    for (int n = 1; n <= Opt(k, 28); ++n, offset -= step)
        for (int kind = 0; kind < 3; ++kind) {
            if (!KindOn(k, kind)) continue;
            EDTLyricBaseline record;
            record.offset = offset;
            record.number = int16_t(n);
            fx_savedetail(BaselineTag(kind, n), system, staff, &record, sizeof record, BaselineInci(n));
        }
}

void DeleteSet(const TMiscKernel& k, int system, int staff) {
    for (int n = 1; n <= Opt(k, 28); ++n)
        for (int kind = 0; kind < 3; ++kind)
            if (KindOn(k, kind)) fx_deletedetail(BaselineTag(kind, n), system, staff, BaselineInci(n));
}

constexpr unsigned int kTieStartTag = MAKETAG('E', '\x03', 'T', 's');
constexpr uint32_t kTieBits = 0x60000000, kTieStart = 0x40000000, kTieAdjusted = 0x1000;

struct TieAdjustment {
    uint32_t entry = 0;
    uint16_t noteID = 0;
    int amount = 0;
};

// An entry's point in the staff's own frame (top line 0): a rectangle edge of its metrics, scaled
// back and less the staff's reference.
int MetricsY(int32_t edge, const EMeasureMetrics& mm) {
    // A scaling of 0 counts as 100 %.
    const double scale = (mm.staffScaling == 0 ? 10000 : mm.staffScaling) / 10000.0;
    return int(edge / scale) - mm.staffTop + 12;
}

// The top or bottom of an entry's metrics' second rectangle in the staff's own frame, and the staff's
// reference; false when the host has no metrics for the entry.
bool MetricsEdge(int staff, int measure, const EXENTRY& e, bool top, int& y, int& reference) {
    EEntryMetrics em;
    EMeasureMetrics mm;
    if (!FX_GetEntryMetrics(int16_t(measure), int16_t(staff), e.entryNumber, &em, &mm, FX_VERSION))
        return false;
    y = MetricsY(top ? em.second.top : em.second.bottom, mm);
    reference = mm.staffTop;
    return true;
}

int EntryKey(int staff, int measure) {
    return int16_t(FX_GetKeySig(int16_t(measure), int16_t(staff), transposed ? 1 : 0, nullptr, FX_VERSION));
}

// A staff's key, asked of the host once per measure while a walk goes through its entries.
struct MeasureKey {
    int staff, measure = 0, key = 0;
    int operator()(int m) {
        if (m != measure) {
            measure = m;
            key = EntryKey(staff, m);
        }
        return key;
    }
};

// An entry's bottom note, and its lowest point: the note or, lower, the bottom of its metrics'
// second rectangle (scaled back, relative to the staff's reference).
struct EntryLow {
    int note, lowest;
};
EntryLow LowestPoint(int staff, int measure, int key, const EXENTRY& e, int& reference) {
    const int y = GetEntryY(staff, measure, e, key, transposed, nullptr, false, key);
    int bottom = 0;
    if (MetricsEdge(staff, measure, e, false, bottom, reference)) return {y, std::min(y, bottom)};
    return {y, y};
}

// Calls the visitor with every note entry of a slot over the system's measures and layers 1 to 4
// (a frame that does not load counts as empty); a visitor that returns true has the frame saved.
template <typename Visit>
void ForEachNote(int staffList, int slot, int system, const TStaffSystems& systems, Visit visit) {
    for (int m = systems.First(system); m < systems.End(system); ++m)
        for (int layer = 0; layer < 4; ++layer) {
            EXTGF2005a* frame =
                FX_LoadTGF(int16_t(staffList), int16_t(slot), int16_t(m), int16_t(layer), 1, FX_VERSION);
            if (!frame) continue;
            bool save = false;
            for (int i = 0; i < frame->count; ++i) {
                EXENTRY& e = frame->entries[i];
                if ((e.flags & EF_NOTE) && e.numNotes >= 1 && visit(m, e)) save = true;
            }
            if (save) FX_SaveTGF(frame, FX_VERSION);
            FX_FreeTGF(frame, FX_VERSION);
        }
}

} // namespace

int GetStaffTopItemY(int slot, int staffList, const TStaffSystems& systems, int system) {
    if (system < 1 || system > systems.Count()) return 0;
    const int staff = FX_SlotToInst(int16_t(slot), int16_t(staffList), FX_VERSION);
    int highest = INT32_MIN / 2, highestTied = INT32_MIN / 2, reference = 0;
    MeasureKey keyOf{staff};
    ForEachNote(staffList, slot, system, systems, [&](int m, EXENTRY& e) {
        const int key = keyOf(m);
        int high = GetEntryY(staff, m, e, key, transposed, nullptr, true, key);
        int top = 0;
        if (MetricsEdge(staff, m, e, true, top, reference)) high = std::max(high, top);
        highest = std::max(highest, high);
        if (e.notes[0].flags & 0x60000000u) highestTied = std::max(highestTied, high);
        return false;
    });
    return std::max({highest, 0, highestTied + 12}) + reference;
}

namespace {

// The tie-start modification of a note, built from the preferences or the entry's own, adjusted by
// options 17 to 19 and saved in place (or added).
void AdjustTie(const TMiscKernel& k, const TieAdjustment& t, const int16_t (&contours)[30],
               const int16_t (&placements)[24]) {
    int16_t record[15] = {};
    int at = -1;
    for (int inci = 0; fx_loadentrydetail(kTieStartTag, int(t.entry), inci, record, sizeof record); ++inci)
        if (uint16_t(record[0]) == t.noteID) {
            at = inci;
            break;
        }
    if (at < 0 || Opt(k, 20)) {
        const int p = std::clamp(Opt(k, 22), 0, 5) * 4, c = 1 + std::clamp(Opt(k, 21), 0, 3) * 7;
        const int16_t built[15] = {int16_t(t.noteID),
                                   placements[p],
                                   placements[p + 2],
                                   2,
                                   1,
                                   0,
                                   placements[p + 1],
                                   placements[p + 3],
                                   0x5005,
                                   0x5005,
                                   contours[c],
                                   contours[c + 1],
                                   contours[c + 3],
                                   contours[c + 4],
                                   0x4000};
        std::copy(std::begin(built), std::end(built), record);
    }
    record[1] = int16_t(record[1] + Opt(k, 17));
    record[2] = int16_t(record[2] - Opt(k, 17));
    record[6] = int16_t(record[6] + Opt(k, 18));
    record[7] = int16_t(record[7] + Opt(k, 18));
    record[10] = int16_t(record[10] - Opt(k, 19));
    record[12] = int16_t(record[12] - Opt(k, 19));
    if (at >= 0) {
        fx_saveentrydetail(kTieStartTag, int(t.entry), at, record, sizeof record);
    } else {
        int inci = -1;
        fx_createentrydetail(kTieStartTag, t.entry, inci, record, sizeof record, FX_VERSION);
    }
}

// What compute mode learns of one staff in one system.
struct StaffScan {
    int lowest = 0, lowestTie = 0, reference = 0;
    AnsiString noteSyllable, tieSyllable;
    std::vector<TieAdjustment> ties;
    int lowNumber = 200, highNumber = 1; // the lyric numbers of the entries, for centring
};

// Scans the staff's note entries in the system for the lowest note and tie; ties that start below
// option 15 are recorded for adjustment and their entries flagged.
StaffScan ScanStaff(const TMiscKernel& k, int staffList, int slot, int staff, int system,
                    const TStaffSystems& systems) {
    StaffScan scan;
    const int tieLimit = Opt(k, 15) - 96;
    const bool centre = Opt(k, 13) != 0;
    MeasureKey keyOf{staff};
    ForEachNote(staffList, slot, system, systems, [&](int m, EXENTRY& e) {
        const auto [y, low] = LowestPoint(staff, m, keyOf(m), e, scan.reference);
        if (low < scan.lowest || (low == scan.lowest && IsInvisSyll(scan.noteSyllable, k.data))) {
            scan.lowest = low;
            scan.noteSyllable = GetEntrySyllable(e);
        }
        if (centre) GetEntrySyllableRange(e, scan.lowNumber, scan.highNumber);
        const uint32_t noteFlags = e.notes[0].flags;
        if (!(noteFlags & kTieBits)) return false;
        // A tie lies at its note, whatever the stem does.
        if (y < scan.lowestTie || (y == scan.lowestTie && IsInvisSyll(scan.tieSyllable, k.data))) {
            scan.lowestTie = y;
            scan.tieSyllable = GetEntrySyllable(e);
        }
        if (!(noteFlags & kTieStart) || y >= tieLimit) return false;
        scan.ties.push_back({e.entryNumber, e.notes[0].noteID, tieLimit - y});
        e.flags |= kTieAdjusted;
        return true;
    });
    return scan;
}

// Compute mode for one staff of one system: the offset that keeps the lyrics clear of the lowest
// notes and ties.
void ShiftBelowNotes(const TMiscKernel& k, const StaffScan& scan, int staff, int system,
                     const int16_t (&contours)[30], const int16_t (&placements)[24]) {
    const int noteLimit = Opt(k, 14) - 96, tieLimit = Opt(k, 15) - 96;
    if (!(scan.lowest < noteLimit || scan.lowestTie < tieLimit)) return;
    const AnsiString& lower = scan.lowest <= scan.lowestTie ? scan.noteSyllable : scan.tieSyllable;
    const int reduce = IsInvisSyll(lower, k.data) ? Opt(k, 24) : 0;
    const int shift = std::max(noteLimit - scan.lowest, tieLimit - scan.lowestTie) - reduce;
    for (const TieAdjustment& t : scan.ties)
        if (t.amount >= shift) AdjustTie(k, t, contours, placements);
    WriteSet(k, system, staff, -shift, 0);
}

// Centring: the lyrics of a staff midway between its lowest point and the highest of the next
// staff, with room for every verse found.
void CentreBetweenStaves(const TMiscKernel& k, const StaffScan& scan, int staff, int nextTop, int system) {
    const int next = nextTop - scan.reference;
    if (next < -5000) return;
    // The bottom line in the staff's own frame, like the note heights it is compared with.
    const int low = std::min({-96, scan.lowest, scan.lowestTie - 12});
    int offset = (low + next + 46) / 2 - Opt(k, 6);
    if (scan.highNumber > scan.lowNumber) offset += (scan.highNumber - scan.lowNumber) * Opt(k, 7) / 2;
    WriteSet(k, system, staff, offset, 0);
}

} // namespace

unsigned int BaselineTag(int kind, int number) {
    static constexpr char kLetters[3] = {'v', 'c', 's'};
    if (HostYear < 2006) return 0x64748000u + 0x1000u * unsigned(kind) + unsigned(number);
    return MAKETAG('d', 't', HostYear == 2006 ? 'B' : 'b', kLetters[kind]);
}

int BaselineInci(int number) {
    return HostYear < 2006 ? 0 : number - 1;
}

int LyricsBaselines(TMiscKernel& k) {
    if (!PSelRegion) return 0;
    const EREGION region = *PSelRegion;
    const bool page2 = k.page == 2;
    const bool centre = Opt(k, 13) != 0;
    if (page2 && Opt(k, 5)) WriteSet(k, 0, 0, Opt(k, 6), Opt(k, 7));
    std::vector<int> staves;
    for (int s = region.start.slot; s <= region.end.slot; ++s)
        staves.push_back(FX_SlotToInst(int16_t(s), region.start.staffList, FX_VERSION));
    if (page2 && (Opt(k, 8) || centre))
        for (int staff : staves)
            DeleteSet(k, 0, staff);
    if (!(page2 && (Opt(k, 9) || centre)) && k.page != 3) return 1;
    const bool offsetMode = page2 && (Opt(k, 9) || !centre);
    TStaffSystems systems(nullptr);
    const int first = std::max(1, systems.GetSystemOfMeasure(region.start.measure));
    const int last = std::max(first, systems.GetSystemOfMeasure(region.end.measure));
    if (!offsetMode) {
        int16_t contours[30] = {}, placements[24] = {};
        fx_loadglobal(MAKETAG('p', 'f', 'T', 'C'), 0, contours, sizeof contours);
        fx_loadglobal(MAKETAG('p', 'f', 'T', 'p'), 0, placements, sizeof placements);
        const int list = region.start.staffList;
        for (int system = first; system <= last && system <= systems.Count(); ++system)
            for (size_t i = 0; i < staves.size(); ++i) {
                const int slot = region.start.slot + int(i);
                // The scan reads every note of the system: long work that the user may cancel (the
                // run is then rolled back).
                if (k.massEdit &&
                    !FX_MassEditProgress(k.massEdit, 1, slot, systems.First(system), -1, FX_VERSION))
                    return 0;
                const StaffScan scan = ScanStaff(k, list, slot, staves[i], system, systems);
                if (!centre)
                    ShiftBelowNotes(k, scan, staves[i], system, contours, placements);
                else if (i + 1 < staves.size())
                    CentreBetweenStaves(k, scan, staves[i], GetStaffTopItemY(slot + 1, list, systems, system),
                                        system);
            }
        return 1;
    }
    auto apply = [&](int system) {
        for (int staff : staves) {
            if (Opt(k, 10) == 0 && Opt(k, 11) == 0)
                DeleteSet(k, system, staff);
            else
                WriteSet(k, system, staff, Opt(k, 10), Opt(k, 11));
        }
    };
    for (int system = first; system <= last; ++system)
        apply(system);
    if (Opt(k, 12))
        for (int system = kFirstViewSystem; system <= kLastViewSystem; ++system)
            apply(system);
    return 1;
}
