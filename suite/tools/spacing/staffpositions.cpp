// Staff positions in optimised systems: Scale Staff Positions (tool 14: facing pages aligned, or
// the distances of each system scaled) and Copy System Optimization (tool 16). A system's
// optimisation is its own staff list, whose list number is the system number.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "commandglobals.h"
#include "eu16string.h"
#include "hostyear.h"
#include "fxcalls.h"
#include "instruments.h"
#include "mvmsgs.h"
#include "pages.h"
#include "selregion.h"
#include "spacingservices.h"
#include "staffsystems.h"
#include "tmisckernel.h"

namespace {

// Rewrites the staff lists saved for a range of systems. SpaceStaves checks the typed numbers,
// gets the region and hands the range to a Run, which either lines up the systems of facing pages
// or scales each system's distances. Scaling goes over the range twice, first to check and then to
// write. Run counts what it had to skip, and SpaceStaves reports those counts once at the end.
// CopyStaves works apart from Run and writes one system's list over others inside a mass edit.
// Positions fall towards negative values down the page, so moving a staff down means subtracting.
constexpr int kScaleQuestion = 24;
constexpr int kAlignPage = 1;

// k counts from 1, so option 1 is options[0]; a k of 0 would read before the array.
int Option(TData const* options, int k) {
    return options[k - 1].val;
}

bool On(TData const* options, int k) {
    return options[k - 1].val != 0;
}

void Alert(const wchar_t* english, const wchar_t* german) {
    _AlertMessage(nullptr, english, german, 0, 0);
}

bool InRange(int value, int low, int high) {
    return value >= low && value <= high;
}

// The system's vertical offset on its page; older hosts keep it in the first word.
int TopOffset(const TStaffSystems& systems, int s) {
    const EDTStaffSystemSpec2005& spec = systems.systems[size_t(s - 1)];
    return HostYear >= 2001 ? spec.word20 : spec.word0;
}

// Moves the staff at index i down by `by` EVPU, with every staff below it when `below`.
void MoveDown(TInstruments& list, size_t i, int by, bool below) {
    const size_t end = below ? list.staves.size() : i + 1;
    for (size_t j = i; j < end; ++j)
        list.staves[j].SetPosition(list.staves[j].Position() - by);
}

// Holds the state of one SpaceStaves call. It refers to the kernel and the options without owning
// them, so both must outlive it.
struct Run {
    TMiscKernel& k;
    TData const* options;
    TStaffSystems systems{nullptr};
    int notOptimised = 0;
    int unscaled = 0; // facing pairs skipped because a page's scaling is 0

    // False (after an alert) when the system range is no range.
    bool Range(int fromItem, int& from, int& to) {
        from = Option(options, fromItem);
        to = Option(options, fromItem + 1);
        if (!InRange(from, 1, 9999) || !InRange(to, 1, 9999) || from > to) {
            Alert(L"Please give a system range from 1 to 9999, its first system not after its last.",
                  L"Bitte geben Sie einen Zeilenbereich von 1 bis 9999 an, dessen erste Zeile nicht nach der "
                  L"letzten liegt.");
            return false;
        }
        // Only the end is cut to the number of systems. With 5 systems, a request for 8 to 12
        // becomes 8 to 5; the callers' loops then find nothing to do, and the call still counts as
        // a success.
        to = std::min(to, systems.Count());
        return true;
    }

    // Systems without a list of their own are counted here, so a caller that must not count them
    // has to call LoadSystem directly.
    bool Load(TInstruments& list, int s) {
        if (list.LoadSystem(uint16_t(s)) > 0) return true;
        ++notOptimised;
        return false;
    }

    // Page "Scale" on one system; `top`/`bottom` the selection's staves, 0 when all take part. False,
    // with nothing set, when a new position would leave the 32-bit field that holds it; with `write`
    // off it only checks that.
    bool Scale(int s, int topStaff, int bottomStaff, bool write) {
        TInstruments list;
        // The checking pass loads directly because Load would count an unoptimised system once in
        // each pass. Such a system is skipped, not treated as a failure.
        if (!(write ? Load(list, s) : list.LoadSystem(uint16_t(s)) > 0)) return true;
        int first = 1, last = list.Size();
        if (topStaff) {
            first = list.InstToSlot(unsigned(topStaff));
            last = list.InstToSlot(unsigned(bottomStaff));
            if (first == 0 || last == 0) return true; // the selection's staves are not in this system
            // The list of a system can hold the two staves in the opposite order to the region, so
            // the slots are put in ascending order for the loops below.
            if (first > last) std::swap(first, last);
        }
        // top becomes the position nearest to zero and bottom the one farthest from it, whatever
        // the order of the slots. The comparison is in 64 bits because the absolute value of the
        // smallest 32-bit number does not fit in 32 bits.
        int top = list.staves[size_t(first - 1)].Position(), bottom = top;
        for (int slot = first; slot <= last; ++slot) {
            const int p = list.staves[size_t(slot - 1)].Position();
            if (std::abs(int64_t(p)) < std::abs(int64_t(top))) top = p;
            if (std::abs(int64_t(p)) > std::abs(int64_t(bottom))) bottom = p;
        }
        const bool given = On(options, 8);
        if (bottom == 0) return true;
        // All staves at one position: no distance to scale toward a target.
        if (bottom == top && !given) return true;
        // The typed target takes the sign of bottom, so 1000 and -1000 mean the same. With top 0,
        // bottom -800 and target -1000 the percentage is 125, and a staff at -400 goes to -500.
        const int target = bottom < 0 ? -std::abs(Option(options, 10)) : std::abs(Option(options, 10));
        const double percent =
            given ? double(Option(options, 9)) : (double(target) - top) * 100.0 / (double(bottom) - top);
        // Reaching for a target needs permission: option 12 allows shrinking, option 11 allows
        // stretching. At exactly 100 percent neither applies and the system is left alone.
        if (!given && !(percent < 100 && On(options, 12)) && !(percent > 100 && On(options, 11))) return true;
        // New positions are gathered as doubles first, so that all of them can be checked before
        // one is set. The staff in slot `first` gets no entry and keeps its position.
        std::vector<std::pair<size_t, double>> moves;
        double lowest = given ? 0 : target;
        for (int slot = first + 1; slot <= last; ++slot) {
            const double p =
                top + std::trunc((double(list.staves[size_t(slot - 1)].Position()) - top) * percent / 100.0);
            moves.emplace_back(size_t(slot - 1), p);
            lowest = std::min(lowest, p);
        }
        // With option 13, staves after the selection follow its lowest staff and keep their
        // distances to each other. If that staff goes from -800 to a target of -1000, each of them
        // moves by -200.
        if (topStaff && On(options, 13))
            for (int slot = last + 1; slot <= list.Size(); ++slot)
                moves.emplace_back(size_t(slot - 1),
                                   double(list.staves[size_t(slot - 1)].Position()) + lowest - bottom);
        // This test must come before the conversion to int below, since converting a double
        // outside the int range is undefined. Written as a negation, it would also reject a value
        // that is not a number.
        for (const auto& [i, p] : moves)
            if (!(p >= double(INT32_MIN) && p <= double(INT32_MAX))) return false;
        if (!write) return true;
        for (const auto& [i, p] : moves)
            list.staves[i].SetPosition(int(p));
        list.SaveSystem(uint16_t(s));
        return true;
    }

    // Page "Align" on the facing pair left/right; only systems inside from..to move.
    void Align(int left, int right, int scaleLeft, int scaleRight, int from, int to) {
        // Both systems must be optimised, even if only one lies in the range, because each is
        // measured against the other.
        TInstruments l, r;
        if (!Load(l, left) || !Load(r, right)) return;
        const bool moveLeft = InRange(left, from, to), moveRight = InRange(right, from, to);
        // With nothing ticked in the selection, every staff that both systems show takes part.
        const bool some =
            std::any_of(k.selection.begin(), k.selection.end(), [](int32_t v) { return v != 0; });
        TInstruments score(0);
        for (size_t i = 0; i < l.staves.size(); ++i) {
            const int staff = l.staves[i].Staff();
            const int j = r.InstToSlot(unsigned(staff)) - 1;
            if (j < 0) continue;
            if (some) {
                // The selection is indexed by slot in list 0, so the staff number is looked up
                // there and not in the system's own list. A staff without a slot there counts as
                // not selected.
                const int slot = score.InstToSlot(unsigned(staff));
                if (slot < 1 || size_t(slot) > k.selection.size() || !k.selection[size_t(slot - 1)]) continue;
            }
            const int posLeft = l.staves[i].Position() + TopOffset(systems, left);
            const int posRight = r.staves[size_t(j)].Position() + TopOffset(systems, right);
            // Heights are compared after page scaling, and each difference is in the units of the
            // page whose staff would move. With scales 100 and 50, left at -300 and right at -700,
            // the right staff sits at -350 in left units, so d1 is 50 and the left staff moves
            // down 50. d2 is then 100, so the right one stays. The higher staff comes down;
            // neither is raised.
            const int d1 = posLeft - posRight * scaleRight / scaleLeft;
            const int d2 = posLeft * scaleLeft / scaleRight - posRight;
            // With option 5 the staves below move too. Later rounds read those changed positions,
            // so the staves must be handled in list order.
            if (d1 >= 1 && moveLeft) MoveDown(l, i, d1, On(options, 5));
            if (d2 < 0 && moveRight) MoveDown(r, size_t(j), -d2, On(options, 5));
        }
        if (moveLeft) l.SaveSystem(uint16_t(left));
        if (moveRight) r.SaveSystem(uint16_t(right));
    }

    void AlignPages(int from, int to) {
        TPages pages;
        // With option 4 on, pages 1 and 2, 3 and 4 form pairs; with it off, 2 and 3, 4 and 5 do,
        // and page 1 has no partner.
        const int firstEven = On(options, 4) ? 1 : 0;
        for (int p = 1; p < pages.Count(); ++p) {
            if ((p + firstEven) % 2 != 0) continue;
            const int a = pages.FirstSystem(p), b = pages.FirstSystem(p + 1);
            if (a < 1 || b < 1) continue; // blank or not laid out
            const int countLeft = pages.GetSystemsOnPage(p), countRight = pages.GetSystemsOnPage(p + 1);
            // The right page may hold fewer systems: an index past them has no partner.
            for (int i = 0; i < std::min(countLeft, countRight); ++i) {
                const int left = a + i, right = b + i;
                if (right > systems.Count()) break;
                // One system inside the range is enough to compare the pair; Align then moves and
                // saves only the one that is inside.
                if (!InRange(left, from, to) && !InRange(right, from, to)) continue;
                const int scaleLeft = pages.pages[size_t(p - 1)].percent;
                const int scaleRight = pages.pages[size_t(p)].percent;
                // Align divides by both scalings, so a zero must be stopped here.
                if (scaleLeft == 0 || scaleRight == 0) {
                    ++unscaled;
                    continue;
                }
                Align(left, right, scaleLeft, scaleRight, from, to);
            }
        }
    }
};

} // namespace

bool SpaceStaves(TMiscKernel& kernel, TData const* options) {
    const bool align = kernel.page == kAlignPage;
    // The bottom position is checked even when a percentage is given; the percentage only when
    // option 8 selects it.
    if (!align && (!InRange(Option(options, 10), -99999, 99999) ||
                   (On(options, 8) && !InRange(Option(options, 9), 1, 2000)))) {
        Alert(
            L"Please give a scaling percentage from 1 to 2000 and a bottom staff position from -99999 to "
            L"99999.",
            L"Bitte geben Sie eine Skalierung von 1 bis 2000 Prozent und eine Position des untersten Systems "
            L"von -99999 bis 99999 an.");
        return false;
    }
    EREGION* region = SelRegion(true, kScaleQuestion);
    if (!region) return false;
    Run run{kernel, options};
    if (align && run.systems.Count() == 0) return true;
    int from = 0, to = 0;
    if (!run.Range(align ? 2 : 6, from, to)) return false;
    if (align) {
        run.AlignPages(from, to);
    } else {
        int topStaff = 0, bottomStaff = 0;
        // The staves stay 0, meaning all, unless the region covers different slots from the whole
        // document. Slots are turned into staff numbers because the same staff can have another
        // slot in each system's list.
        if (DocRegion &&
            (region->start.slot != DocRegion->start.slot || region->end.slot != DocRegion->end.slot)) {
            TInstruments list(region->start.staffList);
            topStaff = list.SlotToInst(unsigned(region->start.slot));
            bottomStaff = list.SlotToInst(unsigned(region->end.slot));
        }
        // Every system is checked before the first is changed.
        for (int s = from; s <= to; ++s)
            if (!run.Scale(s, topStaff, bottomStaff, false)) {
                const bool given = On(options, 8);
                const AnsiString system(s), value(Option(options, given ? 9 : 10));
                _AlertMessage(
                    nullptr,
                    AnsiString(given ? "The scaling percentage " : "The bottom staff position ") + value +
                        AnsiString(" would move a staff of system ") + system +
                        AnsiString(" past the largest staff position. Nothing was changed."),
                    AnsiString(
                        eu16string(given ? L"Die Skalierung " : L"Die Position des untersten Systems ")) +
                        value + AnsiString(eu16string(L" würde ein System der Zeile ")) + system +
                        AnsiString(eu16string(L" über die größte Systemposition hinaus verschieben. Es wurde "
                                              L"nichts verändert.")),
                    0, 0);
                return false;
            }
        for (int s = from; s <= to; ++s)
            run.Scale(s, topStaff, bottomStaff, true);
    }
    if (run.unscaled > 0)
        Alert(L"Facing systems on a page whose scaling is 0 were left as they were.",
              L"Gegenüberliegende Zeilen auf einer Seite mit der Skalierung 0 blieben unverändert.");
    if (run.notOptimised > 0)
        Alert(L"At least one system could not be processed because it is not optimized.",
              L"Mindestens eine Zeile konnte nicht bearbeitet werden, weil sie noch nicht optimiert ist.");
    return true;
}

bool CopyStaves(TData const* options) {
    const int source = Option(options, 1), first = Option(options, 2);
    // The limit of 65000 keeps the numbers within the 16 bits that LoadSystem and SaveSystem are
    // given.
    if (!InRange(source, 0, 65000) || !InRange(first, 1, 65000) || !InRange(Option(options, 3), 1, 65000)) {
        Alert(L"Please give system numbers from 1 to 65000.",
              L"Bitte geben Sie Zeilennummern von 1 bis 65000 an.");
        return false;
    }
    TStaffSystems systems(nullptr);
    if (systems.Count() == 0) return true;
    if (source > systems.Count()) {
        Alert(L"Invalid FROM system specified.", L"Ungültiges Quellsystem angegeben");
        return false;
    }
    const int last = std::min(Option(options, 3), systems.Count());
    // List 0 is the score's own list, never a system's optimisation.
    TInstruments from;
    if (source == 0 || from.LoadSystem(uint16_t(source)) == 0) {
        Alert(L"FROM system doesn't seem to be optimized.", L"Quellsystem scheint nicht optimiert zu sein");
        return false;
    }
    const int n = last - first + 1;
    // A first target past the last system leaves nothing to copy; this returns success before a
    // mass edit is opened.
    if (n < 1) return true;
    FXMassEditHandle edit = FX_StartMassEdit(PSelRegion, n, FX_VERSION);
    if (!edit) return false;
    bool cancelled = false;
    for (int t = first; t <= last; ++t) {
        if (!FX_MassEditProgress(edit, 1, 0, 0, -1, FX_VERSION)) {
            cancelled = true;
            break;
        }
        TInstruments target;
        bool copy = false;
        // Option 5 decides whether a target without an optimisation gets one.
        if (target.LoadSystem(uint16_t(t)) == 0)
            copy = On(options, 5);
        else
            copy = !On(options, 4) ||
                   (target.Size() == from.Size() &&
                    std::all_of(target.staves.begin(), target.staves.end(),
                                [&](const TInstrRec& r) { return from.HasInst(unsigned(r.Staff())); }));
        if (copy) from.SaveSystem(uint16_t(t));
    }
    // A cancel rolls the whole run back: the mass edit ends as failed, and the host undoes the copies
    // made so far with it.
    FX_EndMassEdit(edit, int16_t(cancelled ? 1 : 0), FX_VERSION);
    return !cancelled;
}
