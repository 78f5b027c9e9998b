// Rhythm of rests: rests that several layers share printed as one, dotted durations, and one layer's
// rhythm simplified by letting notes absorb the rests (or tied repetitions) after them.
#pragma once
#include "mainloop.h"
#include "pdk_records_frames.h"
#include "pdk_records_specs.h"

class TMiscKernel;

// Fixes the rests that layers 0-3 of the slot share in the measure (their positions within
// [fromEDU, toEDU]) at one place, so they print on top of each other; loads, saves and frees the
// frames itself. The staff list comes from the run's region. False when a layer of the cell did not
// load (the host gives an empty frame for a layer without entries): nothing is changed then.
bool JoinRests(int measure, int slot, int fromEDU, int toEDU);

// The dotted duration: value plus value/2, value/4, ... once per dot.
int AddDots(int value, int dots);

// Whether a note of duration (EDU) starting at position (EDU) may stand as one value in a measure
// of that time signature.
bool CanCross(int duration, int position, const EDTMeasureSpec2014& spec);

// Merges the entry at index with the entry at nextIndex (a following rest, or an identical chord
// tied to it) when the sum is one plain or dotted value that CanCross allows; else, with allowTies,
// turns a following rest into a tied repetition of the chord. Works in memory; true when anything
// changed. On return next is the entry now at nextIndex, or null when there is none.
bool MinimizeRests(EXENTRY* entry, EXENTRY*& next, EXTGF2005a*& frame, int index, int nextIndex,
                   bool expandIntoRests, bool allowTies, bool resolveTies, const EDTMeasureSpec2014& spec);
// The same for every entry of the frame and its successor in its voice.
bool MinimizeRests(EXTGF2005a* frame, bool expandIntoRests, bool allowTies, bool resolveTies,
                   const EDTMeasureSpec2014& spec);

// The Rests tool's minimising of the entry in hand with the one after it (items 5 and 6).
bool MinimizeRestsStep(TMiscKernel& kernel, TEntryStep& step);
