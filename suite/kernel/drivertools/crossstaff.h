// The Cross-Staff tool's work inside the region driver MainLoop2: entries move onto the staff above
// or below through cross-staff records of their notes, and come back when found crossed the other way.
#pragma once
#include "loop2step.h"

class TMiscKernel;

// The step's target and opposite slots and staves for its slot (option 11: 1 the next staff, 0 the
// previous). A slot past the document's last staff of the score's list has no staff.
void CrossStaffTargets(const TMiscKernel& k, TLoop2Step& step);

// On a note entry with notes; true when the frame changed. Sets the step's failed flag when the host
// refuses to delete a record the tool must remove.
bool CrossStaffEntry(TMiscKernel& k, TLoop2Step& step);
