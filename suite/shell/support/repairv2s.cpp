// Voice-2 repair after a copy into a part: each voice-2 entry of the source that the target holds
// further on is moved back to the source's place.
#include "repairv2s.h"

#include "cleantgf.h"
#include "deleteentries.h"
#include "entryframes.h"
#include "eu16string.h"
#include "fxcalls.h"
#include "mvmsgs.h"

#include <cstdint>

namespace {

// clang-format off
const char kMismatchEnglish[] =
    "Error using Selection tool to copy and paste music. Please verify as follows: (1) 3rd-last option in "
    "the dialog box set correctly?  (2) 'Show active layer only' must be OFF (View menu), (3) is there a "
    "pickup defined in the host's music options? (4) if these are not the cause, try selecting the staff "
    "with the Selection tool rather than from the staff list in the dialog. You should also undo any "
    "changes that this plug-in has made. The error was detected in measure %1.";
// A hex escape takes in every hex digit that follows, so the literal is broken where the next
// letter is one, as before "berpr"; "\x84nderungen" needs no break.
const char kMismatchGerman[] =
    "Es konnte nicht kopiert werden.  Bitte \xC3\x9C" "berpr\xC3\xBC" "fen Sie :  1. zweitunterste Option im "
    "Dialogfenster richtig gesetzt? 2. 'Nur aktive Ebene zeigen'  sollte aus sein  (Ansicht) .  3. ist in "
    "den Musikalischen Optionen ein Auftakt definiert? Au\xC3\x9F" "erdem sollten Sie die bereits geschehenen "
    "\xC3\x84nderungen r\xC3\xBC" "ckg\xC3\xA4ngig machen. Der Fehler ist in Takt %1 passiert.";
// clang-format on

AnsiString Roman(const char* utf8) {
    return eu16stringToAnsiString(eu16string(reinterpret_cast<const unsigned char*>(utf8)));
}

void ShowMismatch(int measure) {
    _AlertMessage(0, Roman(kMismatchEnglish), Roman(kMismatchGerman), 0, measure);
}

// Moves D's entry at j back to i when S's voice-2 entry at i is found there; true when it moved.
bool MoveBack(const EXTGF2005a& s, EXTGF2005a& d, int i, int j) {
    // i is at least 1 here, so both staves have an entry before it. That entry must agree in the
    // two, or the place i does not mean the same spot in the target.
    const EXENTRY before = s.entries[i - 1];
    const EXENTRY there = d.entries[i - 1];
    // The launch bit is left out of the comparison because the target's entry may have lost it;
    // the source's flags are put back below.
    if ((before.flags & ~EF_V2LAUNCH) != (there.flags & ~EF_V2LAUNCH)) return false;
    if (!(before.flags & (EF_V2LAUNCH | EF_VOICE2)) || before.numNotes != there.numNotes) return false;
    if (FX_InsertEXENTRY(&d, int16_t(i), 1, FX_VERSION) == 0) return false;
    // The insertion at i pushed the wanted entry from j to j + 1. With i = 2 and j = 4 it now
    // stands at 5, is copied to 2, and 5 is deleted, so the entry count is the same as before.
    d.entries[i] = d.entries[j + 1];
    fx_deleteentries(d, j + 1, 1);
    d.entries[i - 1].flags = before.flags;
    // The entry that stood before the moved one is now at j. If no voice-2 entry follows it any
    // more, it has nothing left to launch and loses the bit.
    if (j + 1 >= d.count || !(d.entries[j + 1].flags & EF_VOICE2)) d.entries[j].flags &= ~EF_V2LAUNCH;
    return true;
}

} // namespace

bool RepairV2s(EMUSICPOINT& source, int lastMeasure, EMUSICPOINT& target, TSmartShapes& shapes,
               int shapeArg) {
    const uint16_t sourceList = source.staffList, targetList = target.staffList;
    const int16_t sourceSlot = source.slot, targetSlot = target.slot;
    for (int m = source.measure; m <= lastMeasure; ++m) {
        for (int16_t layer = 0; layer < FRAME_LAYERS; ++layer) {
            EXTGF2005a* s = FX_LoadTGF(sourceList, sourceSlot, int16_t(m), layer, 1, FX_VERSION);
            if (!s) continue;
            EXTGF2005a* d = nullptr;
            // j is kept from one wanted entry to the next, so the search only runs forward through
            // the target's layer.
            int j = 0;
            for (int i = 1; i < s->count; ++i) {
                // The target is loaded only once the source proves to have a second entry; a layer
                // with a single entry is neither compared nor saved.
                if (i == 1) {
                    d = FX_LoadTGF(targetList, targetSlot, int16_t(m), layer, 1, FX_VERSION);
                    if (!d || d->count != s->count) {
                        if (d) FX_FreeTGF(d, FX_VERSION);
                        FX_FreeTGF(s, FX_VERSION);
                        // Both frames are freed before the alert. Layers and measures done earlier
                        // are already saved and stay changed when this returns false.
                        ShowMismatch(m);
                        return false;
                    }
                }
                const EXENTRY wanted = s->entries[i];
                if (!(wanted.flags & EF_VOICE2)) continue;
                while (j < d->count &&
                       !(d->entries[j].flags == wanted.flags && d->entries[j].numNotes == wanted.numNotes))
                    ++j;
                // An entry found at i or before it needs no move back, and j equal to the count
                // means it was not found.
                if (!(i < j && j < d->count)) continue;
                // The shapes are adjusted only after a move that took place, or their entry
                // numbers would no longer fit the frame.
                if (MoveBack(*s, *d, i, j)) shapes.AdjustEntryNums(m, shapeArg, j, i);
            }
            FX_FreeTGF(s, FX_VERSION);
            if (d) {
                FX_SaveTGF(d, FX_VERSION);
                FX_FreeTGF(d, FX_VERSION);
            }
        }
    }
    return true;
}
