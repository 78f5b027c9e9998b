// Noteheads and articulations on entries.
#include "entrynotation.h"

#include "cleantgf.h"
#include "fxgeneric.h"
#include "notemodifications.h"
#include "pdk_records_entries.h"
#include "pdk_records_notation.h"

// Changes noteheads and articulations by writing entry detail records through the host, and sets
// the matching flag in the caller's EXENTRY. The flag changes only that copy in memory, as nothing
// here saves the entry itself. AdjustArticulationX works on stored records alone and needs just
// the entry number.
bool ChangeNotehead(EXENTRY& e, int noteIndex, int character) {
    if (noteIndex < 0 || noteIndex >= NoteCount(e)) return false;
    uint16_t id = e.notes[noteIndex].noteID;
    EDTNoteheadMods2012 rec;
    short inci = 0;
    bool found = fx_loadnoteheadmod(int(e.entryNumber), short(id), rec, inci, TAG_NOTEHEADMODS);
    // Needed for a new record: a failed search leaves rec zeroed, so the ID has to be filled in
    // before it is added.
    rec.noteID = id;
    rec.character = uint32_t(character);
    bool ok = found ? fx_savenoteheadmod(int(e.entryNumber), rec, inci, TAG_NOTEHEADMODS)
                    : fx_addnoteheadmod(int(e.entryNumber), rec, TAG_NOTEHEADMODS);
    e.flags |= EF_NOTEDETAIL;
    return ok;
}

bool AddArticulation(EXENTRY& e, int id, int x, int y) {
    EDTArticulation a;
    a.definition = int16_t(id);
    a.horzOffset = int16_t(x);
    a.vertOffset = int16_t(y);
    int inci = -1;
    bool ok = fx_createentrydetail(TAG_ARTICULATION, unsigned(e.entryNumber), inci, &a, sizeof a, FX_VERSION);
    e.flags |= EF_ARTIC;
    return ok;
}

bool AdjustArticulationX(int entryNumber, int field0, int field18, int x) {
    EDTArticulation a;
    // Incis are taken as contiguous from 0, so the first failed load ends the walk; a missing
    // definition only skips its own articulation.
    for (int inci = 0; inci < 32767 && fx_loadentrydetail(TAG_ARTICULATION, entryNumber, inci, &a, sizeof a);
         ++inci) {
        EDTArticulationDefinition2012 def;
        if (!fx_loadother(TAG_ARTICULATIONDEF, a.definition, 0, &def, sizeof def)) continue;
        if (def.mainSymbol != field0 || def.field18 != field18) continue;
        a.horzOffset = int16_t(x);
        fx_saveentrydetail(TAG_ARTICULATION, entryNumber, inci, &a, sizeof a);
    }
    return false;
}
