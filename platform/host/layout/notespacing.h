// The host's note spacing (its commands 'MSpN' and 'MSpB'): a beat chart and a width for every
// measure of a region, by one published rule, the same for both commands. The rule (EVPU):
// - Onsets: EDU 0 and the position of every entry that takes time (played duration above 0, not a
//   placeholder, flag 0x8000) in any layer of any staff of the score's staff list.
// - The span from one onset to the next (the last: to the measure's duration) gets
//   Space(span) = 60 for a quarter (1024 EDU), 24 more per doubling and 24 less per halving,
//   linear between the doublings (rounded down), at least kMinimumSpace (a notehead, 24, and 12).
// - A span is at least kMinimumSpace + kAccidentalGap + the widest accidental that a note at the
//   onset after it shows (the entry metrics' accidental rule and widths, metrics/entrymetrics.h);
//   the first handle stands at kLeadingSpace plus the widest accidental shown at EDU 0 (+ the gap).
// - Grace notes (played duration 0, not placeholders, not passed over by second flag 0x800) add
//   kGraceSpace each before their onset: the most that one staff and layer has there.
// The chart is automatic: handle i (incis 1..N, the onsets in order) is {onset, pos, the next
// handle's pos (the last: the total), pos as its automatic position, 0}; every pos is 2 or more.
// The header (inci 0) is {the measure's duration, total, total as the automatic total width, and
// +8, +10 kept from the old header}; records past N go. The measure spec gets spacing mode 2 (low
// three bits of +12) and width = total + kEndSpace.
#pragma once
#include <cstdint>

#include "pdk_types.h"

namespace host::layout {

constexpr int kQuarterSpace = 60;
constexpr int kDoublingStep = 24;
constexpr int kMinimumSpace = 36;
constexpr int kAccidentalGap = 4;
constexpr int kLeadingSpace = 12;
constexpr int kGraceSpace = 16;
constexpr int kEndSpace = 12;

// Space(span) of the rule (span in EDU, above 0).
int SpanSpace(int32_t span);
// Spaces the measures of the region (cut at the document's last measure); false when it has none.
bool SpaceNotes(const EREGION& region);

} // namespace host::layout
