// Copying score expressions from staff to staff.
#include "copyscoreexpressions.h"

#include "tscoreexpressions.h"

// Passes both staves to the Load of a temporary list, which does the whole job; a target staff of
// 0 returns before anything is loaded.
void CopyScoreExpressions(int firstMeasure, int lastMeasure, EREGION region, int fromStaff, int toStaff,
                          bool flag) {
    if (toStaff == 0) return;
    TScoreExpressions list;
    list.Load(firstMeasure, lastMeasure, region, nullptr, fromStaff, false, toStaff, 0, false, false, nullptr,
              false, false, nullptr, 0.0, nullptr, flag, false, 0, 0, false);
}
