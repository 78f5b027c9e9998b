// Find's and Reset's work at the region driver's hooks.
#include "findreset.h"

#include <string>

#include "detectscoreorpart.h"
#include "edtscoreexpressionwrap.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "instinlist.h"
#include "musicpoints.h"
#include "tmisckernel.h"
#include "ttextexpressions.h"

namespace {

constexpr uint16_t kFlagSkippedByFind = 0x2000; // shape expressions are not searched
constexpr uint32_t kLyricsFlag = 0x100000;
constexpr int kLyricAssignmentSize = 20;

// Options count from 1 while data counts from 0, so option 5 reads data[4].
bool On(const TMiscKernel& k, int option) {
    return k.data[option - 1].val != 0;
}

// An expression limited to one instrument must name this very staff. Otherwise instrument 0 stands
// for every staff, and another value must be found by the list lookup for the score or part in
// view.
bool Concerns(const EDTScoreExpressionWrap& e, int staff) {
    if (e.isoneinstonly()) return e.getinst() == staff;
    return e.getinst() == 0 || InstInLists(staff, e.getinst(), inscore, inpart) > 0;
}

} // namespace

// Walks the measure's expressions by rising inci until one fails to load, which is the only way to
// false once a search text is given. An empty text finds nothing.
bool FindExpressionInMeasure(const TMiscKernel& k, int measure, const EREGION& region) {
    const AnsiString wanted = k.data[kFindExpression - 1].str;
    if (wanted.IsEmpty()) return false;
    const bool musicOnly = On(k, kFindMusicFont);
    const AnsiString upper = wanted.UpperCase();
    for (int inci = 0;; ++inci) {
        EDTScoreExpressionWrap e;
        if (!e.fxload(measure, inci)) return false;
        if (!InRegion(measure, e.getedu(), region, 0) || (e.getflag() & kFlagSkippedByFind)) continue;
        // Expression numbers start at 1 and the catalogue at 0, so number 1 reads Get(0).
        const TTxtExprRec* def = TE.Get(e.getdynumber() - 1);
        if (musicOnly && !def->musicFont) continue;
        const AnsiString& text = def->Text();
        // In a music font upper and lower case are different symbols, so case counts there;
        // otherwise "DOL" finds "dolce". Pos gives 0 when the text is absent.
        const bool match = musicOnly ? text.Pos(wanted) >= 1 : text.UpperCase().Pos(upper) >= 1;
        if (!match) continue;
        // A matching text counts only if it concerns at least one staff of the region; if none,
        // the search goes on with the next expression.
        for (int s = region.start.slot; s <= region.end.slot; ++s)
            if (Concerns(e, FX_SlotToInst(int16_t(s), region.start.staffList, FX_VERSION))) return true;
    }
}

bool FindInEntry(const TMiscKernel& k, const TEntryStep& step) {
    if (On(k, kFindAllEntries)) return true;
    // The comparison needs a predecessor in the same frame, so the frame's first entry never
    // matches.
    if (!On(k, kFindEnharmonics) || step.index < 1) return false;
    const EXENTRY& e = step.Entry();
    const EXENTRY& previous = step.frame->entries[step.index - 1];
    if (!(e.flags & EF_NOTE) || previous.flags == 0 || e.numNotes < 1 || previous.numNotes < 1) return false;
    const EXNOTE a = e.notes[0], b = previous.notes[0];
    // Only the first note of each entry is compared: C sharp after D flat differs in harmLev but
    // gives the same MIDI key.
    return a.harmLev != b.harmLev &&
           FX_NoteToMidi(&a, step.concertKey, FX_VERSION) == FX_NoteToMidi(&b, step.concertKey, FX_VERSION);
}

// Only ever sets the flag, never clears it, and changes just the entry in memory; true means it
// was changed.
bool RepairLyricsFlag(const TMiscKernel& k, EXENTRY& entry) {
    if (!On(k, 5) || (entry.flags & kLyricsFlag)) return false;
    uint8_t assignment[kLyricAssignmentSize];
    // One loadable record under any of the three tags is enough; its contents are not looked at.
    for (EXTAG tag : {MAKETAG('S', 'd', 'v', 'E'), MAKETAG('S', 'd', 's', 'E'), MAKETAG('S', 'd', 'c', 'H')})
        if (fx_loadentrydetail(tag, int(entry.entryNumber), 0, assignment, sizeof assignment)) {
            entry.flags |= kLyricsFlag;
            return true;
        }
    return false;
}
