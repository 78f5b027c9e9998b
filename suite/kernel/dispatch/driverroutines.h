// The tools' work at the region drivers' hooks. The routines live in the tool layers above the
// kernel; the layer on top sets them at load, and a driver tool whose routine is not set reports
// that it is not available.
#pragma once
#include "entrystep.h"

class TMiscKernel;

struct TDriverRoutines {
    // Join Rests (tool 25): the staff's layers in one measure of the region and its EDU window; the
    // routine loads, saves and frees the frames itself; false when a layer of the cell did not load.
    bool (*joinRests)(TMiscKernel& kernel, int staffList, int measure, int slot, int start,
                      int end) = nullptr;
    // The Rests tool's minimising (tool 66, item 4): the entry in hand with the one after it, in the
    // frame in memory; true when the frame changed.
    bool (*minimizeRests)(TMiscKernel& kernel, TEntryStep& step) = nullptr;
    // The Tremolos tool (tool 23): the pair of entries the walk found (after: the entry after the
    // partner, or null), in the frame in memory; true when the frame changed.
    bool (*tremolo)(TMiscKernel& kernel, EXENTRY& entry, EXENTRY& partner, EXENTRY* after,
                    TEntryStep& step) = nullptr;
    // Whether the host's Human Playback acts on a kind of playback (0 the notes' own), for the
    // question before Tremolos makes playback notes.
    bool (*humanPlaybackOn)(int kind) = nullptr;
};

TDriverRoutines& DriverRoutines();
