// Laisser Vibrer: each untied note's notehead character with its laissez-vibrer tie.
#include "laisservibrer.h"

#include "cleantgf.h"
#include "customstem.h"
#include "edumath.h"
#include "entryframes.h"
#include "mainloop.h"
#include "staffpositions.h"
#include "tmisckernel.h"
#include "transposedview.h"

namespace {
// These are bits of a note's flags. In LaisserVibrerEntry the first forces side and variant to 1,
// and the second, tested later, puts side back to 0.
constexpr uint32_t kVariant = 0x4000000, kTieBelow = 0x8000000;
}

// Durations count 1024 to the quarter note, so the bases stand for values under a half, from a
// half to under a whole, and from a whole up. They lie at least 9 apart, so the offsets 0 to 7
// added to them do not overlap.
int LaisserVibrerBase(int duration) {
    return duration < 2048 ? 65411 : duration < 4096 ? 65422 : 65431;
}

bool LaisserVibrerEntry(TMiscKernel&, TEntryStep& step) {
    EXENTRY& e = step.Entry();
    const int count = NoteCount(e);
    if (!(e.flags & EF_NOTE) || count == 0) return false;
    EXENTRY found{};
    int layer = 0;
    bool others = false, stemUp = false;
    FindEntry(step.staffList, step.slot, step.measure, int(e.entryNumber), found, &layer, &others, false,
              &stemUp, step.staff, step.concertKey, nullptr, 0, transposed, step.displayedKey);
    const bool dotted = CountDots(e.duration) > 0;
    const int base = LaisserVibrerBase(e.duration);
    bool wrote = false;
    for (int n = 0; n < count; ++n) {
        const EXNOTE& note = e.notes[n];
        if (note.flags & NF_TIESTART) continue;
        // Each note's own line or space: a chord's top note says nothing of the notes below it.
        const int y = GetEntryY(step.staff, step.measure, e, step.concertKey, transposed, nullptr, n,
                                step.displayedKey);
        int space = y % 24 != 0 ? 1 : 0;
        // count / 2 rounds down: of three chord notes, index 0 gets side 1 and the other two get
        // 0.
        int side = others ? !stemUp : count == 1 ? stemUp : n < count / 2;
        int variant = (note.flags & kVariant) ? 1 : 0;
        if (note.flags & kVariant) side = 1;
        if (note.flags & kTieBelow) side = 0;
        // A second on one staff step: the lower alteration takes the other side.
        const EXNOTE* neighbour = n + 1 < count && e.notes[n + 1].harmLev == note.harmLev ? &e.notes[n + 1]
                                  : n > 0 && e.notes[n - 1].harmLev == note.harmLev       ? &e.notes[n - 1]
                                                                                          : nullptr;
        // This overrides the flag bits above. With base 65411 and no dot, the lower alteration
        // gets 65411 + 1 + 4 = 65416 and the higher one, in a space, 65411 + 2 = 65413.
        if (neighbour && neighbour->harmAlt != note.harmAlt) {
            const bool lower = note.harmAlt < neighbour->harmAlt;
            side = variant = lower ? 1 : 0;
            if (lower) space = 0;
        }
        // Comes last so that a dotted note keeps variant 1 even where the second set it to 0.
        if (dotted) variant = 1;
        SetNoteheadMod(e, note, 0, base + side + 2 * space + 4 * variant);
        wrote = true;
    }
    return wrote;
}
