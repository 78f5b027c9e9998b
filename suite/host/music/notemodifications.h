// The per-note alteration records of an entry (notehead, accidental, tie): each note's record is one
// of the entry's incis, found by its first field, the note ID.
// Loads try inci 0, 1, 2 ... and stop at the first inci that does not load; note ID -1 takes any
// record. Add and create write under a host-chosen inci and hand nothing back.
#pragma once
#include "pdk_records_entries.h"

// Notehead alterations; the 20-byte loaders zero the caller's record when no note matches.
bool fx_loadnoteheadmod(int entry, short noteID, EDTNoteheadMods2012& rec, short& inci, unsigned int tag);
bool fx_savenoteheadmod(int entry, EDTNoteheadMods2012 rec, short inci, unsigned int tag);
bool fx_addnoteheadmod(int entry, EDTNoteheadMods2012 rec, unsigned int tag);
bool fx_loadnoteheadmod(int entry, short noteID, EDTNoteheadMods2002& rec, short& inci, unsigned int tag);
bool fx_savenoteheadmod(int entry, EDTNoteheadMods2002 rec, short inci, unsigned int tag);
bool fx_addnoteheadmod(int entry, EDTNoteheadMods2002 rec, unsigned int tag);
// The oldest layout: hosts before 2001 keep it under 'edCN'.
bool fx_loadnoteheadmod(int entry, short noteID, EDTNoteheadMods& rec, short& inci, unsigned int tag);
bool fx_savenoteheadmod(int entry, EDTNoteheadMods rec, short inci, unsigned int tag);
bool fx_addnoteheadmod(int entry, EDTNoteheadMods rec, unsigned int tag);
// Deletes every record of the entry under tag; always false.
bool fx_deletenoteheadmod(int entry, unsigned int tag);

// Accidental alterations ('E\x02Ah').
bool fx_loadaccidentalmod(int entry, short noteID, EDTAccidentalMods2012& rec, short& inci);
bool fx_saveaccidentalmod(int entry, EDTAccidentalMods2012 rec, short inci);
bool fx_addaccidentalmod(int entry, EDTAccidentalMods2012 rec);
// Deletes every accidental record of the entry; always false.
bool fx_deleteaccidentalmod(int entry);

// Tie alterations: tag 'E\x03Ts' for the tie starting at the note, 'E\x03Te' for the tie ending there.
bool fx_loadtiealteration(unsigned int tag, int entry, short noteID, EDTTieMods& rec, short& inci);
bool fx_savetiealteration(unsigned int tag, int entry, EDTTieMods rec, short inci);
bool fx_createtiealteration(unsigned int tag, int entry, EDTTieMods rec);
