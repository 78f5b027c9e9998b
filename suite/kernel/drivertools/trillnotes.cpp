// Grace notes picked for trill notes.
#include "trillnotes.h"

#include "routineslot.h"
#include "tmisckernel.h"

bool TrillNotesEntry(const TMiscKernel& k, TEntryStep& s, const TMakeTrillNote& make) {
    const EXENTRY& e = s.Entry();
    if (!(e.flags & EF_NOTE) || s.index >= s.frame->count - 1 || !make) return false;
    if (k.variant != 2) {
        const int value = k.data[0].val; // the grace notes' duration, 4 = quarter
        const int shortest = value != 0 ? 4 * (600 / value) : 0,
                  longest = value != 0 ? 4 * (1024 / value) : 0;
        if (!(e.flags & EF_GRACE) || e.duration < shortest || e.duration > longest) return false;
    }
    if (!make(s)) return false;
    s.changed = true;
    s.trillMade = true;
    return true;
}

MUVORA_ROUTINE_SLOT(TTrillNoteRoutine, SetTrillNoteRoutine, TrillNoteRoutine)
