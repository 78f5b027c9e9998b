// Copying score expressions from staff to staff.
#include "copyscoreexpressions.h"

#include <vector>

#include "edtscoreexpressionwrap.h"
#include "musicpoints.h"

void CopyScoreExpressions(int firstMeasure, int lastMeasure, EREGION region, int fromStaff, int toStaff,
                          bool) {
    if (toStaff == 0) return;
    for (int m = firstMeasure; m <= lastMeasure; ++m) {
        // The measure's assignments as they were: the copies join the same list.
        std::vector<EDTScoreExpressionWrap> found;
        EDTScoreExpressionWrap e;
        for (int inci = 0; e.fxload(m, inci); ++inci)
            found.push_back(e);
        for (EDTScoreExpressionWrap copy : found) {
            if (!copy.isoneinstonly() || (fromStaff != 0 && copy.getinst() != fromStaff)) continue;
            const int edu = int(uint16_t(copy.edu)) | (int(copy.eduHigh) << 16);
            if (!InRegion(m, edu, region, copy.getinst())) continue;
            copy.inst = int16_t(toStaff);
            copy.fxcreate(m, -1);
        }
    }
}
