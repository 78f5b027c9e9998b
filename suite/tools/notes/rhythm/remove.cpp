// The Remove tool's work on one entry: manual adjustments reset, notes turned into rests at a rate
// that runs across the region, stems hidden, hidden rests deleted.
#include "cleantgf.h"
#include "commandglobals.h"
#include "customstem.h"
#include "fxgeneric.h"
#include "mainloop.h"
#include "remove.h"
#include "random.h"
#include "tmisckernel.h"

namespace {

// Options are numbered from 1 as on the tool's page, so option 10 is read from data[9].
bool Exactly1(const TMiscKernel& k, int option) {
    return k.data[option - 1].val == 1;
}
bool Nonzero(const TMiscKernel& k, int option) {
    return k.data[option - 1].val != 0;
}

} // namespace

// Straight-line interpolation in whole numbers, the fraction dropped. With left 0, right 100 and
// measures 5 to 9, measure 6 gives 0 + 100 * 1 / 4 = 25. The early return also keeps the division
// from meeting a zero span.
int RemoveRate(int left, int right, int measure, int first, int last) {
    if (last <= first) return (left + right) / 2;
    return left + (right - left) * (measure - first) / (last - first);
}

bool RemoveEntry(TMiscKernel& k, TEntryStep& step) {
    EXENTRY& entry = step.Entry();
    EXENTRY* next = step.index + 1 < step.frame->count ? &step.frame->entries[step.index + 1] : nullptr;
    const bool note = (entry.flags & EF_NOTE) != 0;
    // Only a rest with the placeholder flag qualifies. The deletion is left to the kernel through
    // its request flag, so the entry is still in the frame on return.
    if (k.page == 3 && Exactly1(k, 10) && !note && (entry.flags & EF_PLACEHOLDER)) {
        k.deleteEntry = true;
        return true;
    }
    bool changed = false;
    if (k.page == 2 && Exactly1(k, 5) && note && PSelRegion) {
        const int rate = RemoveRate(k.data[5].val, k.data[6].val, step.measure, PSelRegion->start.measure,
                                    PSelRegion->end.measure);
        if (random(101) <= rate) {
            entry.numNotes = 0;
            entry.flags &= ~EF_NOTE;
            changed = true;
        }
    }
    if (k.page == 3 && Exactly1(k, 8) && (entry.flags & EF_NOTE)) {
        SetCustomFlag(entry, 0, true, true);
        if (Exactly1(k, 9)) {
            // The flag goes on the entry and on its successor; the frame's last entry has no
            // successor here, so it is flagged alone.
            entry.flags |= EF_BEAMSTART;
            if (next) next->flags |= EF_BEAMSTART;
        }
        changed = true;
    }
    if (k.page == 1) {
        if (Exactly1(k, 1) && !(entry.flags & EF_NOTE) && !(entry.flags & EF_RESTDEFAULT) &&
            entry.numNotes == 1) {
            entry.numNotes = 0;
            entry.flags |= EF_RESTDEFAULT;
            changed = true;
        }
        if (Nonzero(k, 2) && entry.posi != 0) {
            entry.posi = 0;
            changed = true;
        }
        // These deletions remove detail records stored under the entry number and do not touch the
        // frame, so `changed` stays as it was.
        if (entry.flags & EF_STEMDETAIL) {
            const int number = int(entry.entryNumber);
            if (Nonzero(k, 3)) fx_deleteentrydetail(MAKETAG('e', 'd', 'S', 'T'), number, 0);
            if (Nonzero(k, 4)) {
                fx_deleteentrydetail(MAKETAG('e', 'd', 'B', 'H'), number, 0);
                fx_deleteentrydetail(MAKETAG('e', 'd', 'B', 'L'), number, 0);
            }
        }
    }
    return changed;
}
