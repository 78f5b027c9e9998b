#include "playbackhook.h"

namespace {
TPlaybackArticulationRoutine routine = nullptr;
} // namespace

void SetPlaybackArticulationRoutine(TPlaybackArticulationRoutine r) {
    routine = r;
}
TPlaybackArticulationRoutine PlaybackArticulationRoutine() {
    return routine;
}
