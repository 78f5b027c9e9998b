// Putting voice-2 entries back behind their voice-1 launcher in a staff that music was copied into,
// measure by measure against the staff it came from.
#pragma once
#include "pdk_types.h"
#include "smartshapes.h"

// Repairs voice 2 of the target staff from source.measure to lastMeasure, each layer against the
// same layer of the source staff; every frame is saved as it is done. When the two staves differ in
// entry count, or the target cannot be loaded, tells the user and returns false.
bool RepairV2s(EMUSICPOINT& source, int lastMeasure, EMUSICPOINT& target, TSmartShapes& shapes, int shapeArg);
