// The extent of a text expression: its text measured with the host's metrics, moved by the
// definition's alignment and grown by its enclosure.
#pragma once
#include "textextent.h"
#include "ttextexpressions2012.h"

// False without a definition record; else moves e left by half its width (centred) or by all of
// it (right-aligned); true.
bool MVHandleExprAlignment(TTxtExprRec2012& rec, TExtent& e, const EEntryMetrics* em);
// When the definition is enclosed (flag 0x800): grows `in` by its enclosure record and copies it to
// `out`, with the record's load result; else false and both are left.
bool MVHandleEnclosure(TTxtExprRec2012& rec, TExtent& out, TExtent& in);

// The extent of definition `number` of the cache, starting from {x, y, width, height}: measured,
// aligned, enclosed, then written back. True when the text was measured and the definition has a
// record.
bool MVGetTextExprExtent(TTextExpressions2012& cache, int number, const EMeasureMetrics& mm,
                         const EEntryMetrics* em, int& height, int& width, int& x, int& y, bool scaled);
