// Repairs of the host's entry chain: the next-links of the entry records ('eteE') of a frame.
#pragma once
#include "pdk_records_frames.h"

// Makes the entry's next-link `nextNumber` (0 leaves it as it is); the load's result, or the save's
// when it saved.
bool VerifyEntry(int entryNumber, int nextNumber);
// Repairs the previous entry's next-link when the entry's previous-link names it; false when the
// entry does not load.
bool VerifyEntryLink(int previousNumber, int entryNumber);
// Chains the frame's entries in frame order; a nonzero extraNumber not in the frame follows the last.
void VerifyEntries(EXTGF2005a& frame, int extraNumber);
