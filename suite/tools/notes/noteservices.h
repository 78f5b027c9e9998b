// The note, rhythm and slur tools as the kernel and the shell use them.
#pragma once
#include <cstdint>

#include "addpitchnames.h"
#include "analyze.h"
#include "chordrename.h"
#include "harmonics.h"
#include "pdk_types.h"
#include "pitchesused.h"
#include "replacepitches.h"
#include "transpose.h"

class TMiscKernel;

// The Beam Breaker over the selection with its own mass edit (tool 8); false when it did not run.
bool BeamBreaker(TMiscKernel& kernel);
// The kernel's CreateBellsUsedChart: the chart of the collected pitches (tool 60).
bool CreateBellsUsedChart(TMiscKernel& kernel);
// The kernel's ShowPitchesInfo: the list report of the collected pitches (tool 60).
void ShowPitchesInfo(TMiscKernel& kernel);
// The kernel's ExplodeToLayers: once for the single staff set in the region (tool 84).
bool ExplodeToLayers(TMiscKernel& kernel);
// The kernel's FillWithPatterns: rhythmic patterns from the model entry (tool 49, pages 2 and 3).
bool FillWithPatterns(TMiscKernel& kernel);
// The kernel's MainLoop3: Harp Pedaling over one staff (tool 47).
bool MainLoop3(TMiscKernel& kernel);
// The kernel's ModifySmartShapes (tool 65, page 2).
bool ModifySmartShapes(TMiscKernel& kernel);
// The kernel's ResetSlurs: Modify Slurs (tool 75); false when cancelled or when the height factor
// would push a contour past the largest offset.
bool ResetSlurs(TMiscKernel& kernel);
// The kernel's RotateMusic: cyclic shift of the region's music (tool 57, page 6).
bool RotateMusic(TMiscKernel& kernel);
// The kernel's SmartSplitPoint: for exactly two staves (tool 81).
bool SmartSplitPoint(TMiscKernel& kernel);
