// The vertical reference point the host draws a score expression from, recomputed from its
// definition's positioning type, the expression baselines and the entry's geometry (EVPU).
#pragma once
#include <cstdint>

#include "pdk_records_metrics.h"

class TStaffSystems;

// 0 on hosts before 2004 and when the definition does not load.
int32_t GetScoreExpressionVerticalRefPoint(int staff, int measure, int eduPos, int definition,
                                           const TStaffSystems* systems);
// Either output may be null; each starts at -48 with defaults, else 0, plus the document's, the
// staff's and the staff system's baseline offsets that exist.
void ReadExprBaselines(int staff, int measure, int32_t* above, int32_t* below, const TStaffSystems* systems,
                       bool defaults);
// The note-based point of a definition record (types 4 to 9) in the 2012 layout (or, with
// layout2004, the 2004 one); metrics that do not match the position are asked of the host.
int32_t GetNoteBasedScoreExpressionRefPoint(const uint8_t* definition, int size, bool layout2004, int staff,
                                            int measure, int eduPos, EEntryMetrics* em, EMeasureMetrics* mm,
                                            const TStaffSystems* systems);
// The entry of a shown layer sounding at the position (p <= pos < p + played); 0 when none.
uint32_t FindEntryNumber(int measure, int staff, int eduPos);
