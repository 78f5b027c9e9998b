// Staff-style assignments of a measure range: removing them from a staff and copying them to
// another staff.
#pragma once

// Deletes, whole, every assignment of the staff that overlaps firstMeasure..lastMeasure.
void ClearStaffStylesRadically(int staff, int firstMeasure, int lastMeasure);
// Hosts of 2000 and later: clears the target's overlapping assignments, then gives the target a copy
// of each source assignment overlapping the range, its measures clipped to the range. A staff copied
// onto itself is left as it is.
void CopyStaffStyles(int fromStaff, int toStaff, int firstMeasure, int lastMeasure);
