// The system layout tools: fit measures, split, keep the layout around deleted or inserted
// measures, join, shift optimisations, and measure widths. None of these runs inside the kernel's
// mass edit, so each runs as one journal level of its own: a failure undoes what it saved.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "commandglobals.h"
#include "eu16string.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "instruments.h"
#include "mvmsgs.h"
#include "pdk_records_spacing.h"
#include "spacingservices.h"
#include "tmeasures.h"
#include "tmisckernel.h"
#include "updatelayout.h"

namespace {

// A width option below this counts as switched off: Widths then leaves the measures it would
// govern alone.
constexpr int kMinimumWidth = 20;

// Options are numbered from 1, so option 1 sits in data[0].
int Option(const TMiscKernel& k, int n) {
    return k.data[n - 1].val;
}

void Alert(const wchar_t* english, const wchar_t* german) {
    _AlertMessage(nullptr, english, german, 0, 0);
}

// Every tool that hands its work over here returns false to have its saves undone: the level ends
// with 1 for false and 0 for true. If no level could be opened the work still runs and its result
// is passed on.
template <typename Work> bool AsOneStep(Work&& work) {
    FXMassEditHandle level = FX_StartMassEdit(nullptr, 0, FX_VERSION);
    const bool ok = work();
    if (level) FX_EndMassEdit(level, int16_t(ok ? 0 : 1), FX_VERSION);
    return ok;
}

void UpdateLayout() {
    FX_UpdateLayout(1, 0, FX_VERSION);
}

// System numbers start at 1. The reference points into the vector, so an insert or erase on
// systems.systems ends its validity; fetch it again afterwards.
EDTStaffSystemSpec2005& System(TStaffSystems& s, int n) {
    return SystemRecord(s, n);
}

// A mass edit of `steps` steps; false when the user cancelled at one of them.
struct Progress {
    FXMassEditHandle edit;
    explicit Progress(int steps) : edit(FX_StartMassEdit(nullptr, steps, FX_VERSION)) {}
    // Without an edit handle there is nothing to cancel, so the step counts as granted.
    bool Step() { return !edit || FX_MassEditProgress(edit, 1, 0, 0, -1, FX_VERSION); }
    void End(bool cancelled) {
        if (edit) FX_EndMassEdit(edit, int16_t(cancelled ? 1 : 0), FX_VERSION);
        // Clearing the handle makes a second End do nothing.
        edit = nullptr;
    }
};

// Returns false so that a caller can end its own work with it, which makes AsOneStep undo what was
// saved before the cancel.
bool Cancelled(TMiscKernel& k, Progress& p) {
    p.End(true);
    k.TitleMsg("Canceled.");
    return false;
}

// Cuts system s into n systems, from its end towards its start, then moves the optimisations to
// the new system numbers. The caller's list is changed in place and must match the document on
// entry.
bool Split(TMiscKernel& k, int n, TStaffSystems& systems, bool redistribute) {
    const int s = systems.GetSystemOfMeasure(PSelRegion->start.measure);
    const int s2 = systems.GetSystemOfMeasure(PSelRegion->end.measure);
    if (s == 0 || s != s2) {
        Alert(L"Please select a measure or measures from exactly one system",
              L"Bitte markieren Sie einen Takt oder Takte aus genau einer Zeile");
        return false;
    }
    // A multimeasure rest and the measures it covers stay in one system: they count as one measure
    // and no cut falls among them.
    TMeasures measures(&systems);
    if (!measures.Complete()) {
        ShowLoadRefused();
        return false;
    }
    // The end is exclusive: it is the first measure of the next system. These checks also guard
    // the indexing below, since Cuts returns an empty list when n exceeds the number of units.
    const int first = systems.First(s), end = systems.End(s), count = measures.Units(first, end);
    if (count < 2) {
        Alert(L"Cannot split this system", L"Diese Zeile kann nicht aufgeteilt werden");
        return false;
    }
    if (n > count) {
        Alert(L"Number of systems specified is too high", L"Angabe zu hoch");
        return false;
    }
    if (n < 2) {
        Alert(L"Number of systems specified is too low", L"Angabe zu niedrig");
        return false;
    }
    // The cuts come last one first. With 8 units and n = 3 they are the starts of unit 8 * 2 / 3 =
    // 5 and then 8 * 1 / 3 = 2, counted from 0, so each pass can cut the shortened system s again.
    const std::vector<int> cuts = measures.Cuts(first, end, n);
    for (int pass = 1; pass <= n - 1; ++pass) {
        int cut = cuts[size_t(pass - 1)];
        // A split in two follows the selection: the cut falls after its last measure, or after the
        // rest that measure belongs to. In a system of measures 1 to 8, a selection ending at 4
        // cuts at 5; one ending at 8 would leave nothing for the second system, so the even cut is
        // taken.
        if (n == 2) {
            cut = measures.NextBoundary(PSelRegion->end.measure + 1);
            if (cut >= end) cut = cuts[0];
        }
        // The copy goes in front, so s and s + 1 both start out with the old bounds. Moving the
        // end of the one and the start of the other to the cut leaves no gap and no overlap.
        systems.systems.insert(systems.systems.begin() + (s - 1), systems.systems[size_t(s - 1)]);
        System(systems, s).nextMeasure = int16_t(cut);
        EDTStaffSystemSpec2005& added = System(systems, s + 1);
        added.firstMeasure = int16_t(cut);
        // The new system takes these values from the one after it; when there is none it keeps
        // those copied from s.
        if (s + 2 <= systems.Count()) {
            const EDTStaffSystemSpec2005& following = System(systems, s + 2);
            added.word0 = following.word0;
            added.leftMargin = following.leftMargin;
            added.rightMargin = following.rightMargin;
            added.word6 = following.word6;
        }
        systems.AdjustFitMeasures(s, true);
        systems.AdjustFitMeasures(s + 1, true);
        k.TitleMsg(("Splitting, Pass " + std::to_string(pass) + " of " + std::to_string(n - 1)).c_str());
        // Each insert moves all later systems up by one number, so they have to be stored again
        // too.
        for (int t = s; t <= systems.Count(); ++t)
            systems.SaveSystem(t);
    }
    k.TitleMsg("Shifting Optimizations");
    Progress shifting(systems.Count() - s + 1);
    // Runs downwards so that each source is read before it is overwritten. With 5 systems, s = 2
    // and n = 3 there are now 7: 7 takes from 5, 6 from 4, 5 from 3. Upwards, 7 would get what had
    // just been written to 5.
    for (int t = systems.Count(); t >= s + n; --t) {
        if (!shifting.Step()) return Cancelled(k, shifting);
        MoveOptimisation(t - (n - 1), t);
    }
    shifting.End(false);
    k.TitleMsg("Initializing New Systems");
    Progress initializing(n - 1);
    // The systems cut out of s get its optimisation. This has to wait for the shift above, which
    // still reads the old entries at these numbers.
    for (int t = s + 1; t <= s + n - 1; ++t) {
        if (!initializing.Step()) return Cancelled(k, initializing);
        MoveOptimisation(s, t);
    }
    initializing.End(false);
    if (redistribute) {
        k.TitleMsg("Redistributing Measures");
        measures.RedistributeMeasures(s, s + n - 1, true, true);
        k.TitleMsg("Updating Layout");
        UpdateLayout();
    }
    k.TitleMsg("Done.");
    return true;
}

// Adapts the systems from the selection's start onwards to n measures inserted, or -n deleted when
// n is negative. Later systems keep their number of measures and only their bounds move.
bool Layout(TMiscKernel& k, int n, int newSystems) {
    TStaffSystems systems(nullptr);
    if (systems.Count() == 0) return false;
    const int s0 = systems.GetSystemOfMeasure(PSelRegion->start.measure);
    if (s0 == 0) return false;
    if (n < 0) {
        k.TitleMsg("Shifting Systems");
        int removed = 0;
        // A system is dropped when the deletion takes all it holds, and its successor inherits its
        // first measure. With n = -6, a system of 5 to 8 gives 9 - 6 = 3 <= 5 and goes; the next,
        // now 5 to 12, gives 13 - 6 = 7 and stays with two measures. The last system is never
        // dropped.
        while (s0 < systems.Count() && systems.End(s0) + n <= systems.First(s0)) {
            ++removed;
            System(systems, s0 + 1).firstMeasure = System(systems, s0).firstMeasure;
            systems.systems.erase(systems.systems.begin() + (s0 - 1));
            systems.AdjustFitMeasures(s0, true);
        }
        if (removed > 0) {
            k.TitleMsg("Shifting System Optimizations");
            Progress shifting(systems.Count() - s0 + 1);
            bool cancelled = false;
            // Sources lie above their targets here, so the loop runs upwards to read each one
            // before it is overwritten.
            for (int t = s0; t <= systems.Count() && !cancelled; ++t) {
                if (!shifting.Step()) {
                    cancelled = true;
                    k.TitleMsg("Canceled.");
                    break;
                }
                MoveOptimisation(t + removed, t);
            }
            shifting.End(cancelled);
        }
    }
    k.TitleMsg("Adjusting Measure Groups");
    Progress adjusting(systems.Count() - s0 + 1);
    for (int t = s0; t <= systems.Count(); ++t) {
        if (!adjusting.Step()) return Cancelled(k, adjusting);
        EDTStaffSystemSpec2005& sys = System(systems, t);
        // Taking the start from the previous system's end, already adjusted, keeps the systems
        // contiguous.
        if (t > 1) sys.firstMeasure = System(systems, t - 1).nextMeasure;
        sys.nextMeasure = int16_t(sys.nextMeasure + n);
        // Each system keeps at least one measure, even where the shift would move its end to or
        // before its start.
        if (sys.nextMeasure <= sys.firstMeasure) sys.nextMeasure = int16_t(sys.firstMeasure + 1);
        systems.SaveSystem(t);
        systems.AdjustFitMeasures(t, true);
    }
    adjusting.End(false);
    if (n >= 1 && newSystems > 0) {
        // Split in two cuts after the selection's end, so the end is set near the middle of the
        // enlarged system: bounds 1 and 13 give 7 and a cut at 8. It is not put before the
        // selection's start.
        const int middle = (systems.First(s0) + systems.End(s0)) / 2;
        PSelRegion->end.measure = int16_t(std::max<int>(middle, PSelRegion->start.measure));
        return Split(k, newSystems + 1, systems, true);
    }
    UpdateLayout();
    return true;
}

// The width for a measure of this duration: the option's width at 4/4, scaled by p percent of the
// duration's share (above 32767 for a long measure: more than the measure specification holds).
int64_t ScaledWidth(int option, int p, int duration) {
    // A 4/4 measure lasts 4096. With a width of 400 and p = 50, a 3/4 measure (3072) gives 50 *
    // 3072 / 4096 = 37, then 37 + 50 = 87 percent, so 348. With p = 0 the duration has no effect.
    const int64_t width = int64_t(option) * (int64_t(p) * duration / 4096 + 100 - p) / 100;
    // A p above 100 can turn the percentage negative for short measures: p = 200 at duration 1024
    // gives 50 + 100 - 200 = -50.
    return std::max<int64_t>(width, 0);
}

// A scaled width past what a measure specification holds is refused, naming the option: cutting it
// would set a width the option did not ask for.
bool WidthTooLarge(int option, int measure, int64_t width) {
    const AnsiString m(measure), w(static_cast<long long>(width));
    // Option numbers count from 1, as in Widths: 2 is the width for empty measures, 3 the one for
    // single notes.
    const bool empty = option == 2;
    _AlertMessage(
        0,
        AnsiString(empty ? "The width for empty measures" : "The width for measures with only one note") +
            AnsiString(", scaled for the time signature of measure ") + m + AnsiString(", would be ") + w +
            AnsiString(" EVPU, more than a measure can hold (32767). Nothing was changed."),
        AnsiString(
            eu16string(empty ? L"Die Breite für leere Takte" : L"Die Breite für Takte mit nur einer Note")) +
            AnsiString(eu16string(L" wäre, für die Taktart von Takt ")) + m + AnsiString(" skaliert, ") + w +
            AnsiString(
                eu16string(L" EVPU, mehr als ein Takt fassen kann (32767). Es wurde nichts verändert.")),
        0, 0);
    // The result is fixed so that Widths can refuse and report in one statement.
    return false;
}

bool Widths(EREGION* region, const TData* options) {
    const int rests = options[0].val, empty = options[1].val, single = options[2].val, p = options[3].val;
    const int firstMeasure = region->start.measure, lastMeasure = region->end.measure;
    FXMassEditHandle edit = FX_StartMassEdit(region, lastMeasure - firstMeasure + 1, FX_VERSION);
    // The widths are worked out for the whole region before the first is saved, so a width that
    // cannot be held refuses the run with the document as it was.
    std::vector<std::pair<int, EDTMultimeasureRest>> restWidths;
    std::vector<std::pair<int, EDTMeasureSpec2014>> measureWidths;
    bool unread = false;
    for (int m = firstMeasure; m <= lastMeasure && !unread; ++m) {
        // Nothing is saved yet: a cancel or a refusal ends the edit with nothing to undo.
        if (edit && !FX_MassEditProgress(edit, 1, 0, m, -1, FX_VERSION)) {
            FX_EndMassEdit(edit, 0, FX_VERSION);
            return false;
        }
        EDTMultimeasureRest rest;
        // A load that fails here just means that no multimeasure rest starts at this measure.
        if (rests >= kMinimumWidth && fx_loadother(TAG_MULTIMEASURE_REST, m, 0, &rest, sizeof rest)) {
            rest.width = int16_t(rests);
            restWidths.emplace_back(m, rest);
        }
        EDTMeasureSpec2014 spec;
        // With both measure widths off, neither the specification nor the entries are needed, so
        // neither can refuse the run.
        if (empty < kMinimumWidth && single < kMinimumWidth) continue;
        // A measure of the region, or a layer of one of its staves, that does not load would be
        // taken for an empty one.
        if (!fx_loadmeasurespec(short(m), spec)) {
            unread = true;
            break;
        }
        // Both flags cover all staves and layers of the region. "one" says that no layer holds
        // more than one entry, so two staves with one entry each still qualify. It is also true
        // for an empty measure, hence the test of "none" beside it below.
        bool none = true, one = true;
        for (int slot = region->start.slot; slot <= region->end.slot && !unread; ++slot)
            for (int layer = 0; layer < 4 && !unread; ++layer) {
                EXTGF2005a* frame = FX_LoadTGF(region->start.staffList, int16_t(slot), int16_t(m),
                                               int16_t(layer), 1, FX_VERSION);
                unread = !frame;
                if (!frame) break;
                if (frame->count > 0) none = false;
                if (frame->count > 1) one = false;
                // Each loaded frame is released before the next is asked for; a null one has
                // already left the loop.
                FX_FreeTGF(frame, FX_VERSION);
            }
        if (unread) break;
        const int duration = FX_GetMeasureDuration(0, int16_t(m), FX_VERSION);
        int option = 0;
        if (none && empty >= kMinimumWidth)
            option = 2;
        else if (one && !none && single >= kMinimumWidth)
            option = 3;
        if (option == 0) continue;
        const int64_t width = ScaledWidth(options[option - 1].val, p, duration);
        if (width > 32767) {
            if (edit) FX_EndMassEdit(edit, 0, FX_VERSION);
            return WidthTooLarge(option, m, width);
        }
        // Measures that have the width already are not saved again.
        if (width != spec.width) {
            spec.width = int16_t(width);
            measureWidths.emplace_back(m, spec);
        }
    }
    if (unread) {
        if (edit) FX_EndMassEdit(edit, 0, FX_VERSION);
        ShowLoadRefused();
        return false;
    }
    for (auto& [m, rest] : restWidths)
        fx_saveother(TAG_MULTIMEASURE_REST, m, 0, &rest, sizeof rest);
    for (auto& [m, spec] : measureWidths)
        fx_savemeasurespec(short(m), spec);
    if (edit) FX_EndMassEdit(edit, 0, FX_VERSION);
    return true;
}

} // namespace

// Fits a measure range into a given number of systems. Option 1 chooses between the selection and
// the range in options 2 and 3; option 4 is the number of systems.
bool FitMeasures(TMiscKernel& k) {
    return AsOneStep([&] {
        UpdateLayout();
        TStaffSystems systems(nullptr);
        if (systems.Count() == 0) return false;
        const bool selected = Option(k, 1) != 0;
        const int first = selected ? PSelRegion->start.measure : Option(k, 2);
        const int last = selected ? PSelRegion->end.measure : Option(k, 3);
        const int n = Option(k, 4), measures = MeasureCount();
        if (first < 1 || first > last || last > measures) {
            Alert(L"Please give a measure range of the document, its first measure not after its last.",
                  L"Bitte geben Sie einen Taktbereich des Dokuments an, dessen erster Takt nicht nach dem "
                  L"letzten liegt.");
            return false;
        }
        TMeasures table(&systems);
        if (!table.Complete()) {
            ShowLoadRefused();
            return false;
        }
        // A multimeasure rest and the measures it covers are one measure of a system.
        if (n < 1 || n > table.Units(first, last + 1)) {
            Alert(L"Error: the amount of systems does not seem appropriate for the number of measures.",
                  L"Error: the amount of systems does not seem appropriate for the number of measures.");
            return false;
        }
        // With the split flag false, dropping surplus systems also moves the optimisations of the
        // later ones down. DocRegion tells the fit whether measures follow the range and must keep
        // systems of their own.
        const bool fitted = table.FitMeasures(first, last, n, DocRegion, false, true);
        UpdateLayout();
        return fitted;
    });
}

bool SplitSystem(TMiscKernel& k, int n, TStaffSystems& systems, bool redistribute) {
    return AsOneStep([&] { return systems.Count() > 0 && Split(k, n, systems, redistribute); });
}

bool MeasureLayout(TMiscKernel& k, int n, int newSystems) {
    return AsOneStep([&] { return Layout(k, n, newSystems); });
}

// Merges the second of two neighbouring systems into the first, which keeps its own attributes and
// optimisation.
bool JoinSystems(TMiscKernel& k) {
    UpdateLayout();
    TStaffSystems systems(nullptr);
    if (systems.Count() == 0) return false;
    const int s = systems.GetSystemOfMeasure(PSelRegion->start.measure);
    const int s2 = systems.GetSystemOfMeasure(PSelRegion->end.measure);
    if (s == 0 || s2 != s + 1) {
        Alert(L"Please select measures from exactly two systems",
              L"Bitte markieren Sie Takte aus genau zwei Zeilen");
        return false;
    }
    // The end has to be taken over before the second record is erased.
    System(systems, s).nextMeasure = System(systems, s2).nextMeasure;
    systems.AdjustFitMeasures(s, true);
    systems.systems.erase(systems.systems.begin() + (s2 - 1));
    for (int t = s; t <= systems.Count(); ++t)
        systems.SaveSystem(t);
    // Later systems moved down one number. Joining 2 and 3 of 6 makes 3 take from 4, 4 from 5 and
    // 5 from 6, upwards so that no source is overwritten early.
    for (int t = s + 1; t <= systems.Count(); ++t)
        MoveOptimisation(t + 1, t);
    UpdateLayout();
    return true;
}

// Moves the optimisations from the selected system onwards by d systems, and the system attributes
// too when option 2 is set. The measures stay in their systems.
bool ShiftSystems(TMiscKernel& k) {
    const int d = Option(k, 1);
    if (d == 0) {
        Alert(L"Please give a number of systems to shift by other than 0.",
              L"Bitte geben Sie eine Zahl von Zeilen ungleich 0 an.");
        return false;
    }
    UpdateLayout();
    TStaffSystems systems(nullptr);
    if (systems.Count() == 0) return false;
    const int s = systems.GetSystemOfMeasure(PSelRegion->start.measure), count = systems.Count();
    if (d > 0 && s + d > count) {
        Alert(L"That would be beyond the end of the file.", L"Das ginge über das Ende der Datei hinaus.");
        return false;
    }
    if (d < 0 && s + d < 1) {
        Alert(L"That would be beyond the beginning of the file.",
              L"Das ginge über den Anfang der Datei hinaus.");
        return false;
    }
    // Gives system t what system t - d has. The measure bounds are deliberately not among the
    // values copied.
    auto shift = [&](int t) {
        if (Option(k, 2) != 0) {
            EDTStaffSystemSpec2005& to = System(systems, t);
            const EDTStaffSystemSpec2005& from = System(systems, t - d);
            CopySystemAttributes(to, from);
            to.horzFactor = from.horzFactor;
            systems.SaveSystem(t);
        }
        MoveOptimisation(t - d, t);
    };
    // The direction follows the sign of d, so that each source is read before it becomes a target.
    // With 6 systems, s = 2 and d = 2: 6 from 4, 5 from 3, 4 from 2. With s = 3 and d = -1: 2 from
    // 3, up to 5 from 6.
    if (d > 0)
        for (int t = count; t >= s + d; --t)
            shift(t);
    else
        for (int t = s + d; t <= count + d; ++t)
            shift(t);
    UpdateLayout();
    return true;
}

bool MeasureWidths(TMiscKernel& k, EREGION* region, TData (&options)[kOptionValues]) {
    if (!region) return false;
    return AsOneStep([&] {
        UpdateLayout();
        const bool done = Widths(region, options);
        UpdateLayout();
        return done;
    });
}
