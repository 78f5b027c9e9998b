// Slur geometry shared by the slur tools: besides the kernel's distance and contour services
// (tmisckernel.h), the engraver-slur form of a slur record.
#pragma once
#include "pdk_records_smartshapes.h"

// Sets the engraver style in the flag word at +4 and clears the control-point offsets of the three
// contour groups (their flag words stay).
void MakeEngraverSlur(EDTOldSmartShape& shape);
// Whether the document draws its slurs as engraver slurs (hosts of 2002 on).
bool GetGlobalEngraverSlurs();
