// Tie directions kept in the tie alteration records of an entry's notes.
#include "tiefreeze.h"

#include "notemodifications.h"

// Both functions load the note's tie record, change nothing in its flags but the freeze and up
// bits, and save it under the inci it was loaded with. Freezing creates a record when none loads.
// Unfreezing leaves a missing record alone and skips the save when neither bit is set.
bool FreezeTies(unsigned int tag, int entryNumber, short noteID, bool flag) {
    EDTTieMods rec;
    rec.noteID = uint16_t(noteID);
    short inci = 0;
    const bool found = fx_loadtiealteration(tag, entryNumber, noteID, rec, inci);
    if (!found) {
        // Resets rec, so nothing a failed load left in it reaches the new record.
        rec = EDTTieMods{};
        rec.noteID = uint16_t(noteID);
    }
    rec.noteID = uint16_t(noteID);
    if (flag)
        rec.flags = uint16_t((rec.flags & ~TMF_UP) | TMF_FREEZE);
    else
        rec.flags = uint16_t(rec.flags | TMF_FREEZE | TMF_UP);
    return found ? fx_savetiealteration(tag, entryNumber, rec, inci)
                 : fx_createtiealteration(tag, entryNumber, rec);
}

bool UnfreezeTies(unsigned int tag, int entryNumber, short noteID) {
    EDTTieMods rec;
    short inci = 0;
    if (!fx_loadtiealteration(tag, entryNumber, noteID, rec, inci)) return false;
    if (!(rec.flags & (TMF_FREEZE | TMF_UP))) return true;
    rec.flags = uint16_t(rec.flags & ~(TMF_FREEZE | TMF_UP));
    return fx_savetiealteration(tag, entryNumber, rec, inci);
}
