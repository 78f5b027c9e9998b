// The slots of Smart Playback's routines at the region drivers' hooks.
#include "playbackhook.h"

#include "routineslot.h"

MUVORA_ROUTINE_SLOT(TPlaybackArticulationRoutine, SetPlaybackArticulationRoutine, PlaybackArticulationRoutine)
MUVORA_ROUTINE_SLOT(TPlaybackArticulation2Routine, SetPlaybackArticulation2Routine,
                    PlaybackArticulation2Routine)
