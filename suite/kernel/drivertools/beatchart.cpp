// The kernel's beat chart: one measure's 'otBC' records in the kernel's buffers, their cumulative
// effective positions, and the conversions the spacing and slur tools read from them.
#include <algorithm>

#include "fxgeneric.h"
#include "fxrecords.h"
#include "tmisckernel.h"
#include "toolroutines.h"

namespace {

constexpr int kChartRecordSize = int(sizeof(EDTBeatChartElement));

bool HasChartMode(const EDTMeasureSpec2014& spec) {
    const int mode = spec.flags & 7;
    return mode == 2 || mode == 6;
}

} // namespace

void TMiscKernel::DoMeasureStuff(bool& done, int pass) {
    if (TMeasureStep step = MeasureStep()) {
        step(*this, done, pass);
        return;
    }
    if (pass == 0) fx_savemeasurespec(short(curMeasure), measureSpec);
}

void TMiscKernel::LoadBeatChart(int measure) {
    chartMeasure = measure;
    beatChartLoaded = HasChartMode(measureSpec);
    if (!beatChartLoaded) return;
    marks[0] = 0;
    beatChartLoaded = fx_loadother(TAG_BEAT_CHART, measure, 0, &beatChart[0], kChartRecordSize);
    chartCount = 0;
    if (!beatChartLoaded) return;
    for (int inci = 1; inci < kBeatChartSlots; ++inci) {
        if (!fx_loadother(TAG_BEAT_CHART, measure, inci, &beatChart[inci], kChartRecordSize)) break;
        chartCount = inci;
        marks[inci] = 0;
    }
}

bool TMiscKernel::isManualPositioning() const {
    // A chart of the header only has no last element to ask.
    if (beatChart[0].end < 2) return true;
    return chartCount >= 1 && beatChart[chartCount].autoPos < 2;
}

bool TMiscKernel::logBC(bool skipMarked) {
    const bool manual = isManualPositioning();
    const int n = chartCount;
    effPos[0] = 0;
    if (n == 0) {
        // Only the measure's width is known; positions scale over it.
        effPos[1] = beatChart[0].pos;
        return manual;
    }
    int32_t running = manual ? beatChart[1].pos : beatChart[1].autoPos;
    // Handle 1 is never dropped, so it is joined to the next kept handle even when marked.
    auto marked = [&](int i) { return skipMarked && i >= 2 && (marks[i] & 1) != 0; };
    for (int i = 1; i <= n; ++i) {
        effPos[i] = running;
        if (marked(i)) continue;
        int j = i + 1;
        while (j <= n && marked(j))
            ++j;
        EDTBeatChartElement& e = beatChart[i];
        const bool header = j > n;
        const int16_t nextPos = header ? beatChart[0].pos : beatChart[j].pos;
        const int16_t nextAuto = header ? beatChart[0].end : beatChart[j].autoPos;
        if (e.end != nextPos) e.end = nextPos;
        running += std::max(int32_t(e.end) - e.pos, int32_t(nextAuto) - e.autoPos);
    }
    effPos[n + 1] = running;
    return manual;
}

bool TMiscKernel::EnsureBeatChartIsManual(bool tight) {
    if (isManualPositioning()) return true;
    const int n = chartCount;
    if (n == 0) return false; // nothing to freeze: the header-only chart stays as it is
    int16_t running = beatChart[1].autoPos;
    for (int i = 1; i <= n; ++i) {
        EDTBeatChartElement& e = beatChart[i];
        const EDTBeatChartElement& next = i < n ? beatChart[i + 1] : beatChart[0];
        if (e.end != next.pos) e.end = next.pos;
        const int manualLength = e.end - e.pos;
        const int autoLength = (i < n ? next.autoPos : beatChart[0].end) - e.autoPos;
        e.pos = running;
        running = int16_t(running + ((tight || manualLength <= autoLength) ? autoLength : manualLength));
        e.end = running;
        e.autoPos = int16_t(i == 1 ? 0 : 1);
    }
    beatChart[0].pos = running;
    beatChart[0].end = 1;
    if (tight) measureSpec.width = int16_t(beatChart[0].pos + 22);
    return logBC(false);
}

void TMiscKernel::SaveBeatChart(int measure, bool dropMarked) {
    logBC(dropMarked);
    const int n = chartCount;
    int dropped = 0, written = 0;
    for (int i = 0; i <= n; ++i) {
        if (!dropMarked || i < 2 || (marks[i] & 1) == 0) {
            fx_saveother(TAG_BEAT_CHART, measure, i - dropped, &beatChart[i], kChartRecordSize);
            ++written;
        } else {
            fx_deleteother(TAG_BEAT_CHART, measure, n - dropped);
            ++dropped;
            ++removedHandles;
        }
    }
    // A longer chart's surplus records.
    for (int guard = 0; guard < kBeatChartSlots + 1 && fx_deleteother(TAG_BEAT_CHART, measure, written);
         ++guard) {
    }
    refreshChart = 1;
    refreshMeasure = measure;
}

int TMiscKernel::EDUlen(int i) const {
    const int n = chartCount;
    if (i <= 0) return 0;
    if (i > n) return 1024;
    if (i == n) return beatChart[0].edu - beatChart[n].edu;
    return beatChart[i + 1].edu - beatChart[i].edu;
}

int TMiscKernel::Posilen(int i) const {
    if (i == 0) return chartCount >= 1 ? beatChart[1].pos : 0;
    if (i < 0 || i > chartCount) return 0; // beyond the chart: no manual length
    return beatChart[i].end - beatChart[i].pos;
}

int TMiscKernel::Efflen(int i) const {
    if (i == 0) return effPos[1];
    if (i < 0 || i > chartCount) return 0;
    return effPos[i + 1] - effPos[i];
}

int TMiscKernel::CalcBCpos(int edu) const {
    const int n = chartCount;
    int i = 0;
    while (i < n && beatChart[i + 1].edu < edu)
        ++i;
    const int64_t start = i == 0 ? 0 : beatChart[i].edu;
    const int64_t end =
        i < n ? int64_t(beatChart[i + 1].edu) : int64_t(measureSpec.beats) * measureSpec.beatDuration;
    const int32_t base = i == 0 ? 0 : effPos[i];
    if (end == start) return base;
    // Wide arithmetic: the same result wherever 32 bits suffice, and no overflow where they do not.
    return int32_t(base + (int64_t(edu) - start) * Efflen(i) / (end - start));
}
