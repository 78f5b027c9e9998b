// Combine Rhythms and Pitches: the pitches of one staff put one after another onto the rhythm of
// another, in layer 1 of the rhythm staff.
#include <algorithm>
#include <vector>

#include "cleantgf.h"
#include "commandglobals.h"
#include "eu16string.h"
#include "fxcalls.h"
#include "mvmsgs.h"
#include "notetokey.h"
#include "partservices.h"
#include "tmisckernel.h"

namespace {

constexpr uint32_t kTieFlags = NF_TIESTART | NF_TIEEND;

struct Cursor {
    int slot;
    int measure;
    int index = 0;
    EXTGF2005a* frame = nullptr;
    int key = 0; // the key the frame's measure stores its notes against
    bool UsedUp() const { return frame && index >= frame->count; }
    void Free() {
        if (frame) FX_FreeTGF(frame, FX_VERSION);
        frame = nullptr;
    }
    void Next(bool save) {
        if (save) FX_SaveTGF(frame, FX_VERSION);
        Free();
        ++measure;
        index = 0;
    }
    bool Load() {
        if (frame) return true;
        index = 0;
        frame = FX_LoadTGF(0, int16_t(slot), int16_t(measure), 0, 1, FX_VERSION);
        key = StoredKey(FX_SlotToInst(int16_t(slot), 0, FX_VERSION), measure);
        return frame != nullptr;
    }
};

bool On(const TMiscKernel& k, int option) {
    return k.data[option - 1].val != 0;
}

// Puts P's pitches onto R; true when R is tied onward and keeps them for its continuation.
bool Combine(EXENTRY& r, const EXENTRY& p, bool replace) {
    const int pitches = (p.flags & EF_NOTE) ? NoteCount(p) : 0;
    const uint32_t tie = NoteCount(r) > 0 ? r.notes[0].flags & kTieFlags : 0;
    const int base = replace ? 0 : NoteCount(r);
    const int total = std::min(base + pitches, EXENTRY_MAX_NOTES);
    // Added pitches take note IDs the rhythm entry does not use yet.
    int nextID = 0;
    for (int n = 0; n < base; ++n)
        nextID = std::max<int>(nextID, r.notes[n].noteID);
    for (int n = base; n < total; ++n) {
        r.notes[n] = p.notes[n - base];
        r.notes[n].flags = (r.notes[n].flags & ~kTieFlags) | tie;
        if (base > 0) {
            EXNOTE& note = r.notes[n];
            note.noteID = uint16_t(++nextID);
            note.flags = (note.flags & ~(0x1Fu << 16)) | ((note.noteID & 0x1Fu) << 16);
        }
    }
    for (int n = total; n < EXENTRY_MAX_NOTES; ++n)
        r.notes[n] = EXNOTE{};
    r.numNotes = int16_t(total);
    if (total == 0) r.flags &= ~EF_NOTE;
    r.flags2 |= EF2_EXTRACTED;
    return (tie & NF_TIESTART) != 0;
}

} // namespace

bool CombineStuff(TMiscKernel& k) {
    if (!PSelRegion) return false;
    const EREGION& region = *PSelRegion;
    const uint16_t list = region.start.staffList;
    std::vector<int> checked; // score slots
    for (size_t i = 0; i < k.selection.size(); ++i)
        if (k.selection[i]) checked.push_back(int(i) + 1);
    int count = int(checked.size());
    if (count == 0) {
        count = region.end.slot - region.start.slot + 1;
        // A whole document of more than three staves stands for its top two, as the dialog promises;
        // taking three of them would always end in the alert below.
        if (count > 3 && region.start.slot == DocRegion->start.slot && region.end.slot == DocRegion->end.slot)
            count = 2;
        for (int s = region.start.slot; s < region.start.slot + count; ++s)
            checked.push_back(FX_InstToSlot(FX_SlotToInst(int16_t(s), list, FX_VERSION), 0, FX_VERSION));
    }
    if (count != 2 || checked.size() != 2) {
        _AlertMessage(0, AnsiString("Please select 0 or 2 staves"),
                      AnsiString("Bitte wählen Sie 0 or 2 Systeme aus"), 0, 0);
        return false;
    }
    const bool pitchesOnTop = On(k, 2), replace = On(k, 3), byMeasure = On(k, 4), skipRests = On(k, 5);
    const int first = region.start.measure;
    // The walk ends with the selection, or with the document where the selection reaches past it.
    const int last = std::min<int>(region.end.measure, DocRegion->end.measure);
    Cursor p{pitchesOnTop ? checked[0] : checked[1], first};
    Cursor r{pitchesOnTop ? checked[1] : checked[0], first};
    while (p.measure <= last && r.measure <= last) {
        if (byMeasure) {
            if (r.UsedUp() && p.frame) p.index = p.frame->count;
            if (p.UsedUp() && r.frame) r.index = r.frame->count;
        }
        if (p.UsedUp()) p.Next(false);
        if (r.UsedUp()) r.Next(true);
        if (byMeasure) {
            const int m = std::max(+p.measure, +r.measure);
            for (Cursor* c : {&p, &r})
                if (c->measure < m) c->Next(c == &r && c->frame);
        }
        if (p.measure > last || r.measure > last) break;
        if (!p.Load() || !r.Load()) {
            // A frame of the document that does not load: nothing of this run can be trusted.
            p.Free();
            r.Free();
            return false;
        }
        if (p.frame->count == 0 || r.frame->count == 0) {
            ++p.index;
            ++r.index;
            continue;
        }
        EXENTRY& rhythm = r.frame->entries[r.index];
        const EXENTRY& pitch = p.frame->entries[p.index];
        const bool skip =
            skipRests && !(pitch.flags & EF_NOTE)
                ? true
                : (pitch.flags & EF_NOTE) && NoteCount(pitch) > 0 && (pitch.notes[0].flags & NF_TIEEND) != 0;
        if (!skip && (rhythm.flags & EF_NOTE)) {
            // The pitches go into the rhythm's measure, which may lie in another key.
            EXENTRY here = pitch;
            EntryToKey(here, p.key, r.key);
            if (!Combine(rhythm, here, replace)) ++p.index;
        }
        if (skip)
            ++p.index;
        else
            ++r.index;
    }
    if (r.frame) FX_SaveTGF(r.frame, FX_VERSION);
    p.Free();
    r.Free();
    return true;
}
