// Glissandi, trills and tremolos made audible: a glissando as a ramp of pitch bends, everything
// else as a run of short notes written into a free layer while the written note is silenced.
#pragma once
#include "ansistring.h"
#include "pdk_records_frames.h"
#include "tdata.h"

class TMiscKernel;
class TSmartShape;

// Renders one effect from entry (its note noteIndex) to endEntry (its note endNoteIndex) with a
// Smart-Playback-shaped option set. entry gets its performance-data flag (and is saved back when a
// shape is given). True when done or when there was nothing to do; false when the user declined
// or no layer was free.
bool PlayGlissTrill(TMiscKernel& kernel, EXENTRY& entry, EXENTRY endEntry, int startMeasure, int endMeasure,
                    int staff, int endStaff, int noteIndex, int endNoteIndex, TData options[kOptionValues],
                    bool trill, TSmartShape* shape, bool tremolo, int stepOverride, EXENTRY* mainSource,
                    EXENTRY* auxSource, int sourceLayer);

// Inserts one playback note (or rest) into the frame after the entry ending at position and, without
// a source, corrects its pitch so that it moves from previous in direction (and by the interval's
// semitones when interval is given). tie 1 starts a tie, -1 ends one. The new entry's index.
int AddNoteToTGF(EXTGF2005a* frame, int position, int duration, const EXNOTE& note, int key, int direction,
                 bool hidden, bool rest, AnsiString interval, EXENTRY* previous, EXENTRY* source, int tie);

// Turns the entry into a rest.
void MakeEntryRest(EXENTRY& entry);
