// Showing hidden tuplets of an entry again.
#pragma once

// Shows each tuplet of the entry whose note value equals its reference value and whose display bits
// are all clear; the others are left as they are.
void UnhideTuplets(int entryNumber);
