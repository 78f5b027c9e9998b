// The playing time of a region: the tempo changes that matter for it (tempo elements and
// tempo-marking expressions), kept ordered by position, and the region's EDU spans summed at the
// tempo in force. Its messages exist in English only.
#pragma once
#include <vector>

#include "pdk_records_playback.h"
#include "pdk_types.h"

class TGetDuration {
  public:
    struct TempoChange {
        char kind = 't'; // 't' tempo element, 'e' expression
        int measure = 0;
        int edu = 0;      // position in the measure
        double tempo = 0; // quarter notes per minute
    };

    explicit TGetDuration(int msgId);
    ~TGetDuration();

    // Keeps the list ordered by (measure, position), one change per position: at a taken position
    // the later change wins, and tempi more than 1.5 apart are reported once.
    void AddTempoChange(TempoChange change, OpaqueCocoaWindow* window);
    // The tempo in force at (measure, edu); the first change after it through next and index
    // (null and 0 when none).
    double GetCurrentTempo(int measure, int edu, TempoChange** next, int* index);
    // Adds the definition's tempo when it is a tempo marking; the added change to `out` when given.
    bool InterpretExpression(int measure, int edu, bool isShape, int definition, TempoChange* out,
                             OpaqueCocoaWindow* window);
    // Gathers the changes from the nearest one before the region to its end; false when the user
    // cancelled (the list keeps what was read).
    bool ReadTempoChanges(EREGION region, OpaqueCocoaWindow* window);
    // Seconds the region plays; with `show` the result is told to the user.
    double GetDuration(EREGION region, bool show, OpaqueCocoaWindow* window);

    // The tempo when no change is in force, from the playback preferences.
    double DefaultTempo() const;

    std::vector<TempoChange> changes;
    bool conflictReported = false;
    int msgId = 0;                  // string resource of the conflict message; 0 = the English text
    EDTPlaybackPrefs playbackPrefs; // loaded by ReadTempoChanges
};

static_assert(sizeof(TGetDuration::TempoChange) == 24);
