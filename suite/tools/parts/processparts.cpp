#include "processparts.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Entries starting this close together count as simultaneous.
constexpr int kTolerance = 8;
constexpr uint32_t kTieDirections = NF_TIEDIR1 | NF_TIEDIR2 | NF_02000000;

int Item(const TData (&options)[kOptionValues], int k) {
    return options[k - 1].val;
}

int KeepForRows(int c, const TData (&options)[kOptionValues], int page) {
    if (c <= 0) return 0;
    if (c == 1) return Item(options, 4) != 0 ? 1 : 0;
    int keep = 0;
    if (c <= 8)
        keep = Item(options, c + 3);
    else if (page == 1)
        keep = Item(options, 2) != 0 ? std::max(c - Item(options, 1) + 1, 1) : Item(options, 1);
    else
        keep = Item(options, 11) == 8 ? c : Item(options, 11);
    return keep > 0 ? std::min(keep, c) : keep;
}

bool SameEntry(const TStepRow& a, const TStepRow& b) {
    return a.layer == b.layer && a.entry == b.entry;
}

void MakePlaceholderRest(EXENTRY& e) {
    ClearAllNotes(e);
    e.flags = (e.flags & ~EF_NOTE) | EF_PLACEHOLDER;
}

} // namespace

std::vector<int> KeptRows(const TNInfo& grid, const TData (&options)[kOptionValues], int page) {
    const int steps = std::clamp(grid.steps, 0, NINFO_MAX_STEPS - 1);
    std::vector<int> keep(static_cast<size_t>(steps));
    for (int i = 0; i < steps; i++)
        keep[i] = KeepForRows(std::min<int>(grid.step[i].rows, NINFO_MAX_ROWS), options, page);
    auto keptRow = [&](int i) -> const TStepRow& { return grid.step[i].row[keep[i] - 1]; };
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 0; i + 1 < steps; i++) {
            if (keep[i + 1] <= 0) continue;
            for (int d = grid.rows - grid.step[i].rows;
                 d != 0 && keep[i] > 1 &&
                 (keptRow(i).layer != keptRow(i + 1).layer || keptRow(i).voice != keptRow(i + 1).voice);
                 d--) {
                keep[i]--;
                changed = true;
            }
        }
    }
    return keep;
}

EXNOTE* LeaveOnlyNote(EXTGF2005a** layers, TStepDesc step, int keep, TData (&options)[kOptionValues],
                      EXENTRY*& keptEntry, bool inherit) {
    const int rows = std::min<int>(step.rows, NINFO_MAX_ROWS);
    keptEntry = nullptr;
    if (rows < 1) return nullptr;
    auto entryOf = [&](int k) -> EXENTRY& {
        return layers[step.row[k - 1].layer]->entries[step.row[k - 1].entry];
    };
    auto noteOf = [&](int k) -> EXNOTE& {
        return entryOf(k).notes[step.row[k - 1].note % EXENTRY_MAX_NOTES];
    };
    keep = std::clamp(keep, 0, rows);
    EXENTRY* E = &entryOf(keep > 0 ? keep : 1);
    EXNOTE* N = keep > 0 ? &noteOf(keep) : &E->notes[0];
    EXNOTE* keptNote = nullptr;
    int handled = 0; // the row whose chord was reduced last
    for (int k = 1; k <= rows; k++) {
        EXENTRY& e = entryOf(k);
        EXNOTE& x = noteOf(k);
        if (k != keep && &x != N && x.harmLev == N->harmLev && x.harmAlt == N->harmAlt &&
            (x.flags & NF_ACCISHOWN) != 0)
            N->flags |= NF_ACCISHOWN;
        if (k == keep) {
            if ((e.flags & EF_NOTE) == 0) {
                ClearAllNotes(e);
                e.flags |= EF_RESTDEFAULT;
                N = &e.notes[0];
            }
            keptEntry = &e;
            keptNote = N;
            continue;
        }
        if (handled > 0 && SameEntry(step.row[k - 1], step.row[handled - 1])) continue;
        const bool single = (k == 1 || !SameEntry(step.row[k - 2], step.row[k - 1])) &&
                            (k == rows || !SameEntry(step.row[k], step.row[k - 1]));
        const bool keepsEntry = keep > 0 && &e == E;
        if (keep == 0 || single || !keepsEntry) {
            if (k < keep && options[11].val != 0 && inherit && E->actdur == e.actdur &&
                std::abs(E->elldur - step.edu) <= kTolerance &&
                std::abs(e.elldur - E->elldur) <= kTolerance) {
                // The kept pitch moves into the entry that comes first.
                if ((E->flags & EF_NOTE) != 0) {
                    x.harmLev = N->harmLev;
                    x.harmAlt = N->harmAlt;
                    x.flags = N->flags;
                    e.flags |= EF_NOTE;
                } else if ((e.flags & EF_NOTE) != 0) {
                    ClearAllNotes(e);
                    e.flags &= ~EF_NOTE;
                }
                MakePlaceholderRest(*E);
                keep = k;
                E = &e;
                N = &x;
                keptEntry = &e;
                keptNote = &x;
            } else if (std::abs(e.elldur - step.edu) <= kTolerance) {
                MakePlaceholderRest(e);
            }
        } else {
            // The kept note alone stays of the kept chord.
            const EXNOTE kept = *N;
            e.notes[0] = kept;
            ClearAllNotesExceptOne(e);
            N = &e.notes[0];
            handled = k;
            keptEntry = &e;
            keptNote = N;
        }
    }
    if (!keptNote) {
        keptEntry = E;
        return &E->notes[0];
    }
    keptNote->flags &= ~kTieDirections;
    return keptNote;
}
