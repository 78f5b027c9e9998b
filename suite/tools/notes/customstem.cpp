// Notehead modifications of an entry's notes.
#include "customstem.h"

#include <cstdint>

#include "fxgeneric.h"
#include "notemodifications.h"
#include "pdk_records_entries.h"
#include "pdk_types.h"

// Changes the size or character of one notehead by updating its modification record, or adding one
// when none is found.
void SetNoteheadMod(EXENTRY& e, const EXNOTE& note, int percent, int character) {
    constexpr unsigned int kNoteheads = MAKETAG('E', 2, 'c', 'n');
    EDTNoteheadMods2002 mod{};
    // Filled by the load and handed to the save, so that the same record is rewritten.
    short inci = 0;
    const bool found = (e.flags & EF_NOTEDETAIL) &&
                       fx_loadnoteheadmod(int(e.entryNumber), short(note.noteID), mod, inci, kNoteheads);
    if (!found) {
        mod = EDTNoteheadMods2002{};
        mod.noteID = note.noteID;
        mod.percent = 100;
    }
    if (percent > 0) mod.percent = uint16_t(percent);
    if (character >= 0) mod.character = uint16_t(character);
    if (found)
        fx_savenoteheadmod(int(e.entryNumber), mod, inci, kNoteheads);
    else
        fx_addnoteheadmod(int(e.entryNumber), mod, kNoteheads);
    // The lookup above depends on this flag: without it the next call would add a second record.
    e.flags |= EF_NOTEDETAIL;
}
