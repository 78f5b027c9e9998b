/*
 * Holds two routine pointers that start null and change only through their setters, so a caller
 * must test what a getter returns before calling it.
 */
#include "playbackhook.h"

namespace {
TPlaybackArticulationRoutine routine = nullptr;
TPlaybackArticulation2Routine routine2 = nullptr;
} // namespace

void SetPlaybackArticulationRoutine(TPlaybackArticulationRoutine r) {
    routine = r;
}
TPlaybackArticulationRoutine PlaybackArticulationRoutine() {
    return routine;
}

void SetPlaybackArticulation2Routine(TPlaybackArticulation2Routine r) {
    routine2 = r;
}
TPlaybackArticulation2Routine PlaybackArticulation2Routine() {
    return routine2;
}
