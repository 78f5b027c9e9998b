// The Accidentals tool's work on one note entry: unfreezing, checking, showing and removing the
// accidentals of its notes by the rules chosen in its dialog.
#pragma once
#include "loop2step.h"
#include "staffsystems.h"

// The dialog's rules, in the order they are applied to each note.
struct TAccidentalsOptions {
    bool unfreeze = false;          // "Unfreeze existing accidentals"
    bool check = false;             // "Check accidentals"
    bool sharpsFlats = false;       // "Put sharps/flats on all notes"
    bool naturals = false;          // "Put naturals on all notes"
    bool removeRepeats = false;     // "Remove accidentals from immediate repetitions"
    bool wholeChord = false;        // "- but only when the whole chord is identical"
    bool removeTied = false;        // "Remove accidentals from tied notes"
    bool systemSharpsFlats = false; // sharps/flats at the beginning of each staff system
    bool systemNaturals = false;    // naturals at the beginning of each staff system
};

// Set once the message about nonstandard key signatures has been shown; never cleared.
extern bool warnedNonLinearKey;

// Applies the rules to the entry in hand of the step (rests are passed over); systems may be null
// (no system starts anywhere). Marks the step's frame changed; true when this entry changed it.
bool AccidentalsEntry(TLoop2Step& step, const TAccidentalsOptions& options, const TStaffSystems* systems);
