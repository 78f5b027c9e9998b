// The host's text metrics: a documented table, deterministic on every machine, with pinned
// records so tests can fix exact numbers.
//
// Rule: each character has an advance in thousandths of an em by its class (space 250; i l j . , ;
// : ' ! | I 278; f t r ( ) [ ] - 333; digits and other lower-case letters 500; m w 778; M W 944;
// other upper-case letters 667; every other character 600; every character 600 in "Courier"),
// bold (effects bit 0) adds a tenth. One em is the size in points, 4 EVPU per point, times the
// scale / 100. The ink runs from 0 to the summed advance, the top at 750 and the bottom at -250
// thousandths of an em; a surrogate pair is one character; an empty text measures 0.
#pragma once
#include <string>
#include <string_view>

#include "pdk_records_fonts.h"
#include "pdk_records_metrics.h"

namespace host::metrics {

// The metrics of `text` in the font at the scale in percent (the first group at 100).
ETextMetrics MeasureText(std::u16string_view text, const EHostFont& font, double scale);

// From now on the text in exactly this font, size and effects measures as `m`, at any scale.
void PinTextMetrics(std::u16string_view text, const EHostFont& font, const ETextMetrics& m);
// Forgets every pinned record.
void ClearPinnedTextMetrics();

} // namespace host::metrics
