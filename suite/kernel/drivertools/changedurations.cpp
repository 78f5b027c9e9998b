// Writing the playback-length change into the notes' performance data.
#include "changedurations.h"

#include "tperfdata.h"

#include <algorithm>
#include <cstdint>

bool ChangeDurations(EXENTRY& entry, int percent) {
    TPerfData perf;
    perf.Load(entry);
    // 64-bit product: a long entry at a large percentage must not overflow.
    const int64_t actual = entry.actdur;
    const int64_t change = std::clamp<int64_t>(actual * (int64_t(percent) - 100) / 100, INT16_MIN, INT16_MAX);
    // Only the duration word: the key offset after it stays the note's.
    for (EDTPerformanceData& rec : perf.data)
        SetPerfWord(rec, 4, int(change));
    perf.Save(entry);
    entry.flags |= EF_PERFDATA;
    return true;
}
