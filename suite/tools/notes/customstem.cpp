#include "customstem.h"

#include <cstdint>

#include "fxgeneric.h"
#include "notemodifications.h"
#include "pdk_records_entries.h"
#include "pdk_types.h"

namespace {
constexpr unsigned int kStemUp = MAKETAG('e', 'd', 'S', 'U'), kStemDown = MAKETAG('e', 'd', 's', 'l');
}

void SetCustomFlagTag(unsigned int tag, EXENTRY& entry, int value, bool force) {
    int16_t record[5] = {};
    const int number = int(entry.entryNumber);
    const bool loaded =
        (entry.flags & EF_STEMDETAIL) && fx_loadentrydetail(tag, number, 0, record, sizeof record);
    if (!force && record[0] != 0) return;
    record[0] = int16_t(value);
    entry.flags |= EF_STEMDETAIL;
    if (fx_saveentrydetail(tag, number, 0, record, sizeof record) || loaded) return;
    // A record the store does not hold yet is made at inci 0.
    int inci = 0;
    fx_createentrydetail(tag, unsigned(number), inci, record, sizeof record, FX_VERSION);
}

void SetCustomFlag(EXENTRY& entry, int value, bool both, bool force) {
    if (both || (entry.flags & EF_STEMUP)) SetCustomFlagTag(kStemUp, entry, value, force);
    if (both || !(entry.flags & EF_STEMUP)) SetCustomFlagTag(kStemDown, entry, value, force);
}

void SetNoteheadMod(EXENTRY& e, const EXNOTE& note, int percent, int character) {
    constexpr unsigned int kNoteheads = MAKETAG('E', 2, 'c', 'n');
    EDTNoteheadMods2002 mod{};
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
    e.flags |= EF_NOTEDETAIL;
}
