// The Tuplets tool's work at its hook of the region driver MainLoop: beams of tuplets separated,
// neighbouring equal tuplets merged into one.
#pragma once
#include "entrystep.h"

class TMiscKernel;

// On an entry that starts a tuplet; true when the frame changed.
bool TupletsEntry(TMiscKernel& k, TEntryStep& step);
