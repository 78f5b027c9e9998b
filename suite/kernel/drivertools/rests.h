// The Rests tool's work at its hook of the region driver MainLoop: minimising rests, halving notes,
// splitting rests in compound meters and centring whole-measure rests.
#pragma once
#include <functional>

#include "entrystep.h"

class TMiscKernel;

// The note-rhythm routine that expands notes over the rests after them (entry step in hand); true
// when it changed the frame.
using TMinimizeRests = std::function<bool(TEntryStep&)>;

// Splits the entry in hand into two halves: the entry keeps the first, a new rest of its voice after
// it (after the voice-2 run it launches) takes the second. False, with nothing changed, when the host
// refuses the insert.
bool InsertRestAfter(TEntryStep& step);

// Runs the tool's branches in their order on the entry in hand; marks the frame changed. True when
// one of the first three branches fired, which ends the entry step. Without `minimize` the first
// branch is passed over.
bool RestsEntry(TMiscKernel& k, TEntryStep& step, const TMinimizeRests& minimize);
