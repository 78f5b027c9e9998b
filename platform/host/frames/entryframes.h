// Entry frames as the kit hands them out: FX_LoadTGF gives a heap copy of one cell (framecell.h),
// FX_InsertEXENTRY / FX_DeleteEXENTRY edit the copy, FX_SaveTGF commits it, FX_FreeTGF releases it.
//
// Load: null for a staff list slot without a staff ('SOIu' {list, slot - 1}), a measure without a
// measure specification, or a layer outside 0..3; otherwise a frame of that cell's entries (count 0
// when it has none). The load flag is accepted and has no effect.
// Insert: `count` zeroed entries at `index` (0..count of the frame). The entry array moves whenever it
// must grow; in the sanitizer build (MUVORA_SANITIZE) it moves on every insert, so a pointer kept
// across an insert is caught. Delete: `count` entries from `index` (cut at the frame's end).
// Save commits the frame's first `count` entries:
// - entries with number 0 get new numbers, above every number any entry or entry detail uses;
// - an entry keeps its number, and so its details, when it comes from this cell, or from another
//   cell whose loaded frames no longer hold it (a move: the other cell's record drops it at once);
//   a number held by another cell, or twice in this frame, is taken as a copy and renumbered;
// - the ends of smart shapes attached to an entry that came from another cell name this cell's staff
//   and measure afterwards, and the shapes' measure marks follow (score/smartshapes.h);
// - entries the cell no longer holds lose their entry record (their details stay until
//   DropOrphanDetailsOfEdit, which the end of an edit runs);
// - positions and played durations are derived (timing.h), note counts clamped into 0..12;
// - the entry records are chained in frame order, and the numbers and timing written back into the
//   caller's frame.
// Frames the host did not hand out, or has freed, are refused (0) and never touched.
#pragma once
#include <cstdint>
#include <optional>

#include "frames/framecell.h"

namespace host::frames {

// The staff at a slot of a staff list (0 when none).
int StaffAtSlot(uint16_t staffList, int slot);
// Whether measure `m` has a measure specification.
bool MeasureExists(int measure);

// Frames handed out and not yet freed.
size_t LiveFrameCount();

// Deletes every entry-detail record whose entry number no cell holds; returns how many.
size_t DropOrphanDetails();
// The same for the entries the open edits touched only (their entry records or their details), so
// the end of an edit costs what the edit changed, not the size of the document.
size_t DropOrphanDetailsOfEdit();

// The highest entry number any entry or entry detail uses.
uint32_t HighestEntryNumber();

// Frees every frame still handed out (a new document, a test's end).
void ForgetFrames();

} // namespace host::frames
