// The host's entry and measure geometry: simple, documented, deterministic, with an override table
// so tests can pin exact numbers.
//
// Geometry (EVPU):
// - A measure starts at x = the left margin of its staff system ('SOSS' whose first measure is at or
//   before it and whose next measure is after it; 0 without one) plus the widths of the system's
//   earlier measures ('SOMS' +0). The measure metrics give the three scalings 10000, staff top 0,
//   the measure's width at +10, top-line offset 0 at +34 (the rectangles are already in the
//   staff-position frame) and the x of its left barline at +38.
// - An entry lies at the measure's start plus its position in the measure plus its offset
//   (EXENTRY +6). The position comes from the measure's beat chart ('otBC' {measure, inci 1..}):
//   the element at the entry's EDU position, else linear between the elements around it, the width
//   after the last; without a chart it is width x EDU / the measure's duration.
// - A note's y = 12 x (its diatonic step from middle C in the staff's displayed key + the clef's
//   offset): the top staff line is 0, downward negative. The clef is the staff's default clef
//   (staff spec +12, low four bits); clef changes inside frames are not read.
// - Noteheads are 24 wide; a note's left edge is the entry's x (the notehead side of the stem is
//   not modelled). Accidentals are 20 wide (naturals 16, double sharps 18, double flats 28) and end
//   4 before the notehead. Stems are 84 long: up from the lowest note when the stem is up (entry
//   flag 0x1 with the stem frozen, else when the notes' mean lies below the middle line), down from
//   the highest note otherwise. Whole notes and longer values (a notated duration, EXENTRY +4, of
//   4096 EDU or more) have none: the stem's top and bottom are the highest and lowest note, its x
//   and the stem-up flag as for a stem. The first rectangle is the noteheads', the second adds the
//   stem and the accidentals. Rests: one note-less rectangle 24 wide at y -48 (or the rest's note).
// - A note shows an accidental when it is forced (note flag 0x1000000) or cautionary (0x800000), or
//   when its absolute alteration differs from the one in effect on its staff step: the key
//   signature's, or the last one written on that step earlier in the measure on this staff (all
//   layers, by EDU position, then layer, then order). A note tied from before (0x20000000) shows none
//   unless forced, and sets the alteration in effect like any other note.
#pragma once
#include <cstdint>

#include "pdk_records_metrics.h"

namespace host::metrics {

// Fills the geometry of the entry; false when no layer of the staff and measure holds it.
bool EntryGeometry(int measure, int staff, uint32_t entry, EEntryMetrics2014& out,
                   EMeasureMetrics* measureOut);

// From now on the entry with this number reports exactly `m` (the measure metrics stay computed).
void PinEntryMetrics(uint32_t entry, const EEntryMetrics2014& m);
void ClearPinnedEntryMetrics();

} // namespace host::metrics
