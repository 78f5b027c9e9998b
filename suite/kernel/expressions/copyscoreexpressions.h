// Copying the single-staff score expressions of one staff to another (the part-distribution job).
#pragma once
#include "pdk_types.h"

// In each measure firstMeasure..lastMeasure that has expressions, every expression assignment of
// fromStaff (of any staff when 0) lying in the region gets a copy for toStaff in the same measure.
// Nothing when toStaff is 0. flag has no effect.
void CopyScoreExpressions(int firstMeasure, int lastMeasure, EREGION region, int fromStaff, int toStaff,
                          bool flag);
