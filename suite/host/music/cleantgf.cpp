// Frame normalising in front of the host's frame calls.
#include "cleantgf.h"

#include <cstring>

// Repairs the entries of a loaded frame in memory, then hands the frame to the host's insert,
// delete or save call. Each wrapper runs CleanTGF first, which passes every entry to CleanEntry.
// The switch below decides whether entries without notes are given a record.
bool CanAddNoteRecordToRests = true;

namespace {

bool IdTakenByOther(const EXENTRY& entry, int n, int self, int16_t id) {
    for (int k = 0; k < n; ++k)
        if (k != self && int16_t(entry.notes[k].noteID) == id) return true;
    return false;
}

void CleanEntry(EXENTRY& entry) {
    int n = NoteCount(entry);
    entry.numNotes = int16_t(n);

    int16_t highest = 0;
    for (int k = 0; k < n; ++k)
        if (int16_t(entry.notes[k].noteID) > highest) highest = int16_t(entry.notes[k].noteID);

    // IDs are settled one note at a time against the current state of the others, so one holder of
    // a duplicate keeps it. For example IDs 2, 2, 0 become 3, 2, 4.
    for (int k = 0; k < n; ++k) {
        EXNOTE& note = entry.notes[k];
        int16_t id = int16_t(note.noteID);
        if (id == 0 || IdTakenByOther(entry, n, k, id)) {
            ++highest;
            note.noteID = uint16_t(highest);
        }
        // The flags carry a copy of the ID in their upper bits, rewritten for every note so that
        // the two agree even where the ID did not change.
        note.flags = (note.flags & ~NF_IDCOPY) | ((uint32_t(note.noteID) << 16) & NF_IDCOPY);
    }

    for (int k = n; k < EXENTRY_MAX_NOTES; ++k)
        entry.notes[k] = EXNOTE{};

    // This must follow the clearing loop, which would otherwise wipe the new record in slot 0.
    if (n == 0 && CanAddNoteRecordToRests) {
        entry.numNotes = 1;
        entry.notes[0].flags = NF_CREATED;
        // Set, not added: an entry already marked would otherwise carry into the next bit.
        entry.flags |= EF_RESTDEFAULT;
    }
}

} // namespace

void CleanTGF(const EXTGF2005a* frame, bool) {
    if (!frame || !frame->entries) return;
    EXENTRY* entries = frame->entries;
    for (int i = 0; i < frame->count; ++i)
        CleanEntry(entries[i]);
}

int16_t FX_InsertEXENTRY(EXTGF2005a* frame, int16_t index, int16_t count, uint32_t version) {
    CleanTGF(frame, true);
    // The pdk:: qualifier is essential: without it the wrapper would call itself forever.
    return pdk::FX_InsertEXENTRY(frame, index, count, version);
}

int16_t FX_DeleteEXENTRY(EXTGF2005a* frame, int16_t index, int16_t count, uint32_t version) {
    CleanTGF(frame, true);
    return pdk::FX_DeleteEXENTRY(frame, index, count, version);
}

int16_t FX_SaveTGF(EXTGF2005a* frame, uint32_t version) {
    CleanTGF(frame, true);
    return pdk::FX_SaveTGF(frame, version);
}
