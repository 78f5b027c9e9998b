// The user's selection in the document and the document region. The selection is a region of one
// staff list: slots first..last (1-based), measures first..last, an EDU position in the first and
// in the last measure. Nothing is selected when the start measure is 0. A selection that no longer
// fits the document (its measures or slots were removed) counts as none.
#pragma once
#include "pdk_types.h"

namespace host::selection {

// Nothing selected.
void Clear();
// Makes the region the selection; a region with start measure 0 clears it. False, and the
// selection unchanged, for a region that does not fit the document: slots or measures outside it,
// or a start after the end.
bool Select(const EREGION& region);
// The selection; all zero when nothing is selected.
EREGION Selected();
// The whole score: the score's list (0), slot 1 at measure 1, EDU 0, to its last slot at the last
// measure, EDU 0x7FFFFFFF (the end of the measure); all zero for a document without staves or
// measures.
EREGION DocumentRegion();
// The selection when there is one, else the document region.
EREGION Current();

} // namespace host::selection
