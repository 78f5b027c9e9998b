// The Accidentals tool's per-entry rules.
#include "accidentals.h"

#include "cleantgf.h"
#include "mvmsgs.h"
#include "rateinterval.h"

// Applies the chosen accidental rules to one entry, note by note. Each note is worked on as a copy
// whose flags pass through the rules in a fixed order, so a later rule sees, and may undo, what an
// earlier one set; the copy is then written back. Two helpers compare the note with an earlier
// entry, one for repetitions and one for ties. This flag outlives the call and limits the message
// about nonstandard keys to one showing.
bool warnedNonLinearKey = false;

namespace {

// Whether the previous entry repeats this note's accidental so that showing it again is redundant.
bool Repeated(const EXENTRY& entry, const EXNOTE& note, const EXENTRY& prev, bool wholeChord) {
    // A whole chord can only repeat one with as many notes; this check also keeps the index into
    // entry.notes below within the entry's own notes.
    bool ok = prev.numNotes == entry.numNotes || !wholeChord;
    bool found = false;
    const int count = NoteCount(prev);
    for (int k = 0; k < count && ok; ++k) {
        const EXNOTE p = prev.notes[k];
        // One note tied into at the very start of a measure rules out a repetition, whichever note
        // of the previous entry it is.
        if (prev.elldur == 0 && (p.flags & NF_TIEEND)) {
            ok = false;
        } else if (!wholeChord) {
            if (p.harmLev == note.harmLev) {
                // The same level with another alteration, say 1 before and 0 now, means the
                // accidental is needed.
                if (p.harmAlt != note.harmAlt)
                    ok = false;
                else
                    found = true;
            }
        } else {
            const EXNOTE mine = entry.notes[k];
            if (mine.harmLev != p.harmLev || mine.harmAlt != p.harmAlt) ok = false;
        }
    }
    // Chords are compared index by index, so the answer is the same for each note of the entry.
    if (wholeChord) found = ok;
    return found && ok;
}

bool StartsTieTo(const EXENTRY& prev, const EXNOTE& note) {
    if (!(prev.flags & EF_NOTE)) return false;
    const int count = NoteCount(prev);
    for (int k = 0; k < count; ++k) {
        const EXNOTE p = prev.notes[k];
        if (p.harmLev == note.harmLev && p.harmAlt == note.harmAlt && (p.flags & NF_TIESTART)) return true;
    }
    return false;
}

} // namespace

bool AccidentalsEntry(TLoop2Step& step, const TAccidentalsOptions& o, const TStaffSystems* systems) {
    EXENTRY& e = step.Entry();
    if (!(e.flags & EF_NOTE)) return false;
    if (!IsPredefinedKey(short(step.concertKey))) {
        if (!warnedNonLinearKey) {
            _AlertMessage(0, AnsiString("This plug-in works with standard key signatures only"),
                          AnsiString("Dieser Plug-In funktioniert nur mit Standard-Tonarten."), 0, 0);
            warnedNonLinearKey = true;
        }
        return false;
    }
    bool changed = false;
    const int count = NoteCount(e);
    for (int i = 0; i < count; ++i) {
        EXNOTE n = e.notes[i];
        const bool altered = n.harmAlt != 0;
        if (o.unfreeze && (n.flags & NF_ACCIFROZEN)) {
            n.flags &= ~NF_ACCIFROZEN;
            changed = true;
        }
        if (o.check) {
            n.flags &= ~(NF_ACCISHOWN | 0x800000u);
            e.flags2 = uint16_t(e.flags2 | EF2_EXTRACTED);
            // Checking counts as a change even when neither bit was set.
            changed = true;
        }
        if (altered ? o.sharpsFlats : o.naturals) {
            n.flags |= NF_ACCISHOWN | NF_ACCIFROZEN;
            changed = true;
        }
        // An alteration stands for the rest of the measure; a natural is compared with the note
        // just before on the staff, which may lie in the measure before.
        const EXENTRY& prev = altered ? step.previousMeasure : step.previousStaff;
        if ((n.flags & NF_ACCISHOWN) && o.removeRepeats && (prev.flags & EF_NOTE) &&
            Repeated(e, n, prev, o.wholeChord)) {
            n.flags &= ~NF_ACCISHOWN;
            changed = true;
        }
        if ((n.flags & NF_ACCISHOWN) && o.removeTied &&
            ((n.flags & NF_TIEEND) || (step.previousStaff.flags & EF_NOTE))) {
            // The tie end is stored in the note as well, so the mark stays after the accidental is
            // hidden.
            if (!(n.flags & NF_TIEEND) && StartsTieTo(step.previousStaff, n)) n.flags |= NF_TIEEND;
            if (n.flags & NF_TIEEND) {
                n.flags &= ~NF_ACCISHOWN;
                changed = true;
            }
        }
        // Runs after both removals, so the first entry of a system gets back an accidental that
        // they have just hidden.
        if (e.elldur == 0 && !(n.flags & NF_ACCISHOWN) &&
            (altered ? o.systemSharpsFlats : o.systemNaturals)) {
            const int system = GetSystemOfMeasure(systems, step.measure);
            // With no systems given the number is 0, which keeps the null pointer from being used.
            if (system != 0 && systems->First(system) == step.measure) {
                n.flags |= NF_ACCISHOWN;
                changed = true;
            }
        }
        // A hidden accidental must not stay frozen: a note given both flags above and then found
        // to be a repetition loses both.
        if (!(n.flags & NF_ACCISHOWN) && (n.flags & NF_ACCIFROZEN)) n.flags &= ~NF_ACCIFROZEN;
        e.notes[i] = n;
    }
    // Keeps a change that another entry has already noted in the step.
    step.changed = step.changed || changed;
    return changed;
}
