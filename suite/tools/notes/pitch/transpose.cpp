// Transpose: every note of the region moved by an interval text and octaves.
#include "transpose.h"

#include "mainloop.h"
#include "notealerts.h"
#include "tmisckernel.h"
#include "transposition.h"

bool TransposeTool(TMiscKernel& k) {
    const AnsiString interval = k.data[0].str;
    int step = 0, alt = 0;
    // A text that is no interval is bad input: it is refused before the walk, where every note would
    // keep its pitch (but for the octaves) and the run would pass for a transposition.
    if (!interval.IsEmpty() && !iTranspose(step, alt, interval, false, 1)) {
        NoteAlert(interval, L"is not an interval. Examples: -maj3, +dia3, +4, -aug5, +min7",
                  L"ist kein Intervall. Beispiele: -maj3, +dia3, +4, -aug5, +min7");
        return false;
    }
    return k.MainLoop(0);
}

bool Transpose(TMiscKernel& k, EXENTRY& entry, int key) {
    if (!(entry.flags & EF_NOTE)) return false;
    const AnsiString& interval = k.data[0].str;
    const int octaves = k.data[1].val;
    const bool preserve = k.data[2].val != 0;
    const int units = IsEditableKey(short(key)) && k.data[3].val != 0 ? 2 : 1;
    const int count = entry.numNotes < 0                   ? 0
                      : entry.numNotes > EXENTRY_MAX_NOTES ? EXENTRY_MAX_NOTES
                                                           : entry.numNotes;
    for (int i = 0; i < count; ++i) {
        int step = entry.notes[i].harmLev, alt = entry.notes[i].harmAlt;
        // A refused text leaves the pitch as it was, the 4-bit alteration read as signed.
        if (!interval.IsEmpty() && !iTranspose(step, alt, interval, false, units, short(key)))
            alt = alt > 7 ? alt - 16 : alt;
        step += 7 * octaves;
        if (!preserve || entry.numNotes >= EXENTRY_MAX_NOTES) {
            entry.notes[i].harmLev = int16_t(step);
            entry.notes[i].harmAlt = int16_t(alt);
        } else {
            EXNOTE copy = entry.notes[i];
            copy.harmLev = int16_t(step);
            copy.harmAlt = int16_t(alt);
            copy.noteID = 0;
            copy.flags &= ~NF_IDCOPY;
            entry.notes[entry.numNotes] = copy;
            ++entry.numNotes;
        }
    }
    entry.flags2 |= EF2_EXTRACTED;
    return count > 0;
}

bool TransposeEntry(TMiscKernel& k, TEntryStep& step) {
    return Transpose(k, step.Entry(), step.concertKey);
}
