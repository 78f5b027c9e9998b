// The host's music clipboard: what a copy takes from a region and what a paste puts back. A clip
// holds whole measures of the region's staves: every layer's entries (entry frames), their entry
// details (tuplets, note and notehead details, articulations, lyrics assignments, smart-shape entry
// marks...) and the detail records attached to each staff and measure (keyed {staff, measure}).
// Smart shapes themselves are not taken.
//
// A paste replaces the music of the destination: from the destination's start slot and measure,
// as many staves and measures as the clip holds (cut at the document's last slot and measure), each
// cell's entries are removed and the clip's put in with new entry numbers, at the pitch they had
// where they were copied from; details follow their entries. Clearing takes a region's entries and
// staff-measure records away.
//
// Clips are numbered from 1 (0 = none). The host's own Copy and Paste commands share one clip, the
// current one; the kit's copy calls hand out clips of their own until they are disposed of.
#pragma once
#include <cstddef>
#include <cstdint>

#include "pdk_types.h"

namespace host::clipboard {

// A new clip of the region's music; 0 when the region holds no staff or measure of the document.
uint32_t Copy(const EREGION& region);
// Replaces the destination's music with the clip's; false for an unknown clip or a destination
// outside the document.
bool Paste(uint32_t clip, const EMUSICPOINT& destination);
// Removes the region's entries and staff-measure records; false when it holds no staff or measure.
bool Clear(const EREGION& region);
// Forgets a clip; false when there is no such clip.
bool Dispose(uint32_t clip);

// The host's Copy and Paste: the current clip (0 before the first copy).
void SetCurrent(uint32_t clip);
uint32_t Current();

// How many clips are held (the current one included).
size_t ClipCount();
// Forgets every clip.
void Reset();

} // namespace host::clipboard
