// What the tools that write music over runs of measures share: measures made at the document's end,
// a region's music copied elsewhere, and repeat signs.
#pragma once
#include "pdk_types.h"
#include "recordhelpers.h"

constexpr unsigned int kMeasureSpecTag = MAKETAG('S', 'O', 'M', 'S');
constexpr uint16_t kRepeatStart = 0x0008; // second flag word of the measure specification
constexpr uint16_t kRepeatEnd = 0x0004;

// Makes measures up to `last` exist: each one missing gets the specification of `model` (or of the
// document's last measure when model has none) and the document region grows. False when the host
// refused one.
bool EnsureMeasures(int last, int model);
// The same for copies of music `back` measures on: each missing measure gets the specification of
// the measure `back` before it, so that a copy's measures have the meters of the music copied.
bool EnsureCopyMeasures(int last, int back);

// Copies every non-empty layer frame of the source region to the same layers of the staves from slot
// and the measures from measure on (offsets as in the source); the copies get new entry numbers and
// no details, and keep the pitch they sound in a measure of another key. The destination measures
// must exist.
void CopyEntries(const EREGION& source, int slot, int measure);

// The repeat-end record ('O\x02BR') of measure `end` going back to `first`.
bool CreateBackwardRepeat(int end, int first);
