// The Remove tool (tool 1), run per entry by the region driver.
#pragma once

class TMiscKernel;
struct TEntryStep;

// The conversion rate of a measure: from `left` in the first measure to `right` in the last, the
// mean of both in a region of one measure.
int RemoveRate(int left, int right, int measure, int first, int last);
// The work on the step's entry; true when it changed the frame. Hidden rests are deleted through
// the kernel's delete request.
bool RemoveEntry(TMiscKernel& kernel, TEntryStep& step);
