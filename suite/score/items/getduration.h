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
    // Gathers the changes from the nearest tempo before the region that stands on its own (not a
    // relative change) to the region's end; false when the user cancelled (the list keeps what was
    // read).
    bool ReadTempoChanges(EREGION region, OpaqueCocoaWindow* window);
    // Seconds the region plays; with `show` the result is told to the user.
    double GetDuration(EREGION region, bool show, OpaqueCocoaWindow* window);

    // The tempo when no change is in force, from the playback preferences.
    double DefaultTempo() const;

    // A change as one measure holds it: a relative one scales the tempo in force at its position.
    struct MeasureChange {
        char kind = 't';
        int edu = 0;
        bool relative = false;
        double value = 0; // the tempo, or a relative change's thousandths of the tempo in force
    };
    // The tempo of a definition that is a tempo marking; false for any other (or none).
    bool MarkingTempo(bool isShape, int definition, double& tempo) const;
    // The measure's tempo elements and tempo markings, in the order they play.
    std::vector<MeasureChange> ReadMeasure(int measure) const;
    // Adds the measure's changes in turn, each relative one on the tempo in force where it stands.
    void AddMeasure(int measure, const std::vector<MeasureChange>& found, OpaqueCocoaWindow* window);

    std::vector<TempoChange> changes;
    bool conflictReported = false;
    int msgId = 0;                  // string resource of the conflict message; 0 = the English text
    EDTPlaybackPrefs playbackPrefs; // loaded by ReadTempoChanges
};

static_assert(sizeof(TGetDuration::TempoChange) == 24);
