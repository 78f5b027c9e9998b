// The host's derivation of when entries sound: each entry's EDU position (+136) and played duration
// (+140) from its notated duration, the tuplets that start on it, grace notes and voice-2 runs.
//
// Rules, in frame order:
// - Voice 1 runs from 0. A voice-2 run (entries with 0x10000000) starts where the voice-1 entry before
//   it (its launcher) starts; voice 1 goes on after the launcher as if the run were not there.
// - A grace note (0x800000) sits at the running position and plays 0 EDU; it takes no part in tuplets.
// - A tuplet (0x80000 with its records) of n notes of value u in the time of m of value v scales the
//   notated durations of the entries of its voice that follow from it, until n x u notated EDU are
//   used, by (m x v) / (n x u); tuplets nest (at most four deep, deeper ones do not scale).
// - Positions are kept exactly and rounded down, so the played durations of a tuplet add up to its
//   span (1024 as three tuplet eighths gives 341, 341, 342).
// - A notated duration of 0 or less plays 0 EDU.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "pdk_records_frames.h"

namespace host::frames {

struct TupletRatio {
    int32_t count = 0, unit = 0;       // n notes of value u
    int32_t refCount = 0, refUnit = 0; // in the time of m of value v
    bool Valid() const { return count > 0 && unit > 0 && refCount > 0 && refUnit > 0; }
};

// The tuplets that start on an entry (in inci order); called only for entries with 0x80000.
using TupletSource = std::function<std::vector<TupletRatio>(const EXENTRY& entry, int index)>;

// Writes elldur and actdur of entries[0..count-1].
void DeriveTiming(EXENTRY* entries, int count, const TupletSource& tuplets);

// The end of voice 1 after derivation (the frame's duration), computed on a copy.
int32_t DerivedDuration(const EXENTRY* entries, int count, const TupletSource& tuplets);

} // namespace host::frames
