// The playback-length change of the playback tool: every note of an entry plays for a percentage of
// the entry's actual duration.
#pragma once
#include "pdk_records_frames.h"

// Writes (actual duration x (percent - 100) / 100) EDU into each note's performance data and marks
// the entry as having them; always true.
bool ChangeDurations(EXENTRY& entry, int percent);
