// Normalising of a loaded entry frame before the host inserts, deletes or saves its entries,
// so the host never sees two notes with one ID, a note without an ID, stale note slots or an
// entry without a note record; and the guarded frame calls that apply it.
#pragma once
#include "pdk_records_frames.h"

#include "guardedcalls.h"

// While true, normalising gives a note-less entry one note record.
extern bool CanAddNoteRecordToRests;

// Normalises every entry of the frame in place; the bool has no effect (callers pass true).
// A null frame is left alone; a note count outside 0..12 is clamped into that range.
void CleanTGF(const EXTGF2005a* frame, bool);

// The frame calls with the frame normalised first; the host's 16-bit result (0 without the call).
// After an insert or delete, read the frame's entry array and count again.
int16_t FX_InsertEXENTRY(EXTGF2005a* frame, int16_t index, int16_t count, uint32_t version);
int16_t FX_DeleteEXENTRY(EXTGF2005a* frame, int16_t index, int16_t count, uint32_t version);
int16_t FX_SaveTGF(EXTGF2005a* frame, uint32_t version);

// The note count of an entry as a loop may use it: always within 0..12.
inline int NoteCount(const EXENTRY& entry) {
    int n = entry.numNotes;
    return n < 0 ? 0 : n > EXENTRY_MAX_NOTES ? EXENTRY_MAX_NOTES : n;
}
