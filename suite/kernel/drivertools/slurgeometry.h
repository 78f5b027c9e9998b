// Slur geometry shared by the slur tools: besides the kernel's distance and contour services
// (tmisckernel.h), the engraver-slur form of a slur record.
#pragma once
#include "pdk_records_frames.h"
#include "pdk_records_smartshapes.h"

// Sets the engraver style in the flag word at +4 and clears the control-point offsets of the three
// contour groups (their flag words stay).
void MakeEngraverSlur(EDTOldSmartShape& shape);
// Whether the document draws its slurs as engraver slurs (hosts of 2002 on).
bool GetGlobalEngraverSlurs();
// Whether the contour is as the tools write it: the control points mirror each other in every
// group and the ends carry no placement words.
bool SlurContourUntouched(const EDTOldSmartShape& shape);

// The key of a staff in a measure, and the key it is shown in (the transposed one when the score is
// shown transposed).
void SlurKeys(int measure, int staff, int& key, int& shownKey);
// An end entry of a note-attached slur found by its entry number in (staffList, slot), with what the
// slur tools ask of it.
struct TSlurEnd {
    EXENTRY entry;
    int slot = 0, measure = 0, layer = 0;
    bool otherLayers = false, stemUp = false, beamed = false, found = false;
};
TSlurEnd FindSlurEnd(const SSENDPT& end, int staffList, int slot, int key, int shownKey);
