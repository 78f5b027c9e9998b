// Special Modifications (tool 65): search and modify (page 1) and durations under one-to-one tuplets
// (page 3) per entry of the region driver; smart-shape types and positions (page 2) once a region.
#pragma once

class TMiscKernel;
struct TEntryStep;

// Pages 1 and 3 on the step's entry; true when the frame is to be saved.
bool SpecialModificationsEntry(TMiscKernel& kernel, TEntryStep& step);

// Page 1 over the region: refuses a pitch criterion that is no pitch name, with a message, before
// anything changes; else runs the region driver with `param`.
bool SearchAndModify(TMiscKernel& kernel, int param);
