// New Spacing's entry passes at the tool's points of the region driver MainLoop: the first pass
// prepares the entries for the host's spacing and records each change; the second undoes them.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "entrystep.h"
#include "spacingmeasure.h"
#include "tnspchanges.h"

class TMiscKernel;

// The routines of other tools the first pass calls: the melisma syllables (lyrics) and the squeeze of
// notes that run past the barline (spacing). Each gets the step and the change record and is true
// when it changed the frame; an empty one is passed over.
struct TSpacingRoutines {
    std::function<bool(TEntryStep&, TNSPchanges&)> syllables;
    std::function<bool(TEntryStep&, TNSPchanges&)> extraNotes;
};

// First pass on the entry in hand; true when the frame changed. A filled change record goes to the
// kernel's change list.
bool NewSpacingEntry(TMiscKernel& k, TEntryStep& step, TSpacingMeasure& measure,
                     const TSpacingRoutines& routines);

// First pass, after the entries of a frame: on the empty first layer of the region's last staff
// (the complementary staff), one note at each onset of the measure's other staves; true when the
// frame changed. The step's frame may be saved, freed and loaded again.
bool ComplementaryRhythm(TMiscKernel& k, TEntryStep& step, TSpacingMeasure& measure);

// Second pass, frame start: the entries the first pass deleted from this frame go back in; true when
// the frame changed.
bool RestoreDeletedEntries(TMiscKernel& k, TEntryStep& step);

// Second pass on an entry: every change recorded under its number is undone; true when one was.
bool PostProcessor(TMiscKernel& k, EXENTRY& entry);
