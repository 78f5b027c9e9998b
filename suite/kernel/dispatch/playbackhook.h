// Smart Playback's work at its hook of the region driver MainLoop: entries with articulations whose
// trills and tremolos are played as notes. The work itself is the playback tool's routine.
#pragma once
#include "entrystep.h"
#include "loop2step.h"

class TMiscKernel;

// The routine (the kernel and the step in hand; true when it changed the entry), set when the
// plug-in loads.
using TPlaybackArticulationRoutine = bool (*)(TMiscKernel& kernel, TEntryStep& step);
void SetPlaybackArticulationRoutine(TPlaybackArticulationRoutine routine);
TPlaybackArticulationRoutine PlaybackArticulationRoutine();
// Its second pass in MainLoop2 (played keys of trills, tremolos and staccato notes).
using TPlaybackArticulation2Routine = bool (*)(TMiscKernel& kernel, TLoop2Step& step);
void SetPlaybackArticulation2Routine(TPlaybackArticulation2Routine routine);
TPlaybackArticulation2Routine PlaybackArticulation2Routine();
