// Smart Playback's work at its hook of the region driver MainLoop: entries with articulations whose
// trills and tremolos are played as notes. The work itself is the playback tool's routine.
#pragma once
#include "mainloop.h"

class TMiscKernel;

// The routine (the kernel and the step in hand; true when it changed the entry), set when the
// plug-in loads.
using TPlaybackArticulationRoutine = bool (*)(TMiscKernel& kernel, TEntryStep& step);
void SetPlaybackArticulationRoutine(TPlaybackArticulationRoutine routine);
TPlaybackArticulationRoutine PlaybackArticulationRoutine();
