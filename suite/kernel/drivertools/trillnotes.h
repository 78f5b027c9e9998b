// The trill-note tools' work at their hook of the region driver MainLoop (Parenthesized Trill Notes
// and Fix Trill Notes): picking the grace notes to turn into trill notes. The trill note itself is
// made by the note tools' routine.
#pragma once
#include <functional>

#include "entrystep.h"

class TMiscKernel;

// Makes the trill note of the entry in hand (it may replace the step's frame and move its index);
// true when it changed the frame.
using TMakeTrillNote = std::function<bool(TEntryStep& step)>;

// True when a trill note was made; the step's frame is then changed and the measure's trill-note
// flag set. A grace note of the chosen value that is left as it is (no entry after it, or one that
// cannot take the trill note) is counted in the kernel's trillNotesPassedOver.
bool TrillNotesEntry(TMiscKernel& k, TEntryStep& step, const TMakeTrillNote& make);
// At the end of the walk: says how many grace notes were left as they are, when any were.
void TrillNotesPassedOver(const TMiscKernel& k);

// The note tools' trill-note routine (the kernel and the step in hand), set when the plug-in loads.
using TTrillNoteRoutine = bool (*)(TMiscKernel& kernel, TEntryStep& step);
void SetTrillNoteRoutine(TTrillNoteRoutine routine);
TTrillNoteRoutine TrillNoteRoutine();
