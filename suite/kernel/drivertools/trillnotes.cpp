// Grace notes picked for trill notes.
#include "trillnotes.h"

#include "eu16string.h"
#include "mvmsgs.h"
#include "routineslot.h"
#include "tmisckernel.h"

// Picks the entries of a region walk that are to become trill notes and hands them to the caller's
// make routine. Outside variant 2 a grace note of the chosen value that stays as it is adds to a
// counter in the kernel, which the closing message reports once the walk is over.
bool TrillNotesEntry(TMiscKernel& k, TEntryStep& s, const TMakeTrillNote& make) {
    const EXENTRY& e = s.Entry();
    if (!(e.flags & EF_NOTE) || !make) return false;
    const bool last = s.index >= s.frame->count - 1;
    const bool fix = k.variant == 2;
    if (!fix) {
        const int value = k.data[0].val; // the grace notes' duration, 4 = quarter
        // The window runs from below the plain value up to it: 4 gives 600 to 1024, 8 gives 300 to
        // 512. A value of 0 gives 0 to 0.
        const int shortest = value != 0 ? 4 * (600 / value) : 0,
                  longest = value != 0 ? 4 * (1024 / value) : 0;
        if (!(e.flags & EF_GRACE) || e.duration < shortest || e.duration > longest) return false;
    }
    // The last entry never reaches make. Since make may replace the frame, e is not to be read
    // after this call.
    if (last || !make(s)) {
        if (!fix) ++k.trillNotesPassedOver;
        return false;
    }
    s.changed = true;
    s.trillMade = true;
    return true;
}

void TrillNotesPassedOver(const TMiscKernel& k) {
    if (k.variant == 2 || k.trillNotesPassedOver <= 0) return;
    _AlertMessage(
        0,
        AnsiString(eu16string(L"Grace notes left as they are: %1. The entry after each is not a note "
                              L"that can take a trill note (a rest, another grace note, a note that "
                              L"launches voice 2 already or is too short for it, or no entry).")),
        AnsiString(eu16string(L"Unverändert gelassene Vorschlagsnoten: %1. Das Element danach ist "
                              L"jeweils keine Note, die eine Trillernote aufnehmen kann (eine Pause, "
                              L"eine weitere Vorschlagsnote, eine Note, die schon Stimme 2 hat oder "
                              L"dafür zu kurz ist, oder kein Element).")),
        0, k.trillNotesPassedOver);
}

MUVORA_ROUTINE_SLOT(TTrillNoteRoutine, SetTrillNoteRoutine, TrillNoteRoutine)
