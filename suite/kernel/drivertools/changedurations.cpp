// Writing the playback-length change into the notes' performance data.
#include "changedurations.h"

#include "tperfdata.h"

#include <cstring>

bool ChangeDurations(EXENTRY& entry, int percent) {
    TPerfData perf;
    perf.Load(entry);
    // 64-bit product: a long entry at a large percentage must not overflow.
    const int64_t actual = entry.actdur;
    const int32_t change = int32_t(actual * (int64_t(percent) - 100) / 100);
    for (EDTPerformanceData& rec : perf.data)
        std::memcpy(rec.hostData + 2, &change, sizeof change); // the i32 at byte 4 of the record
    perf.Save(entry);
    entry.flags |= EF_PERFDATA;
    return true;
}
