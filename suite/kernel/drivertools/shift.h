// The Shift tool's pages 1 to 3 at its hook of the region driver MainLoop: whole and double whole
// notes, notes lasting the whole measure, single grace notes, glissando ends before accidentals and
// accidental positions.
#pragma once
#include "entrystep.h"
#include "shiftrun.h"
#include "staffsystems.h"

class TMiscKernel;

// Loads the run data: the spacing record (its defaults when it does not load) and the widths from
// items 14 to 18, or measured in the music font when item 13 is set. The placement logic is the
// caller's to set.
TShiftRun LoadShiftRun(const TMiscKernel& k);

// The horizontal offset that centres a whole-measure note or rest: measure width x the system's
// horizontal factor / 20000 - 44. False for a measure in no system, which has no factor.
bool WholeMeasureOffset(const TStaffSystems* systems, int measure, int width, int& offset);

// The shift steps of the dialog page in hand on the entry; true when the frame changed.
bool ShiftEntry(TMiscKernel& k, TEntryStep& step, const TShiftRun& run);
