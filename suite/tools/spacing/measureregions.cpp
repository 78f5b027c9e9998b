// Special Measure Regions (tool 74): the measure-number region holding the selection's start is cut
// into one region per section, each numbering only its section's first measure, so that measure
// numbers count the sections.
#include "commandglobals.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "mvmsgs.h"
#include "pdk_records_layout.h"
#include "spacingservices.h"
#include "tmisckernel.h"

namespace {

constexpr int kRegions = 1000;
constexpr int kDoubleBarline = 2;
constexpr uint16_t kBarlineBits = 0x00F0;
constexpr int kNewRecord = 65535; // the host chooses the region's number

bool On(const TMiscKernel& k, int n) {
    return k.data[n - 1].val != 0;
}

int BarlineStyle(const EDTMeasureSpec2014& spec) {
    return (spec.flags2 & kBarlineBits) >> 4;
}

bool LoadRegion(int number, EDTMeasureNumberRegion& region) {
    return fx_loadother(TAG_MEASURE_NUMBER_REGION, number, 0, &region, sizeof region);
}

// The region numbering the measure: first <= measure < end; -1 when none.
int RegionOf(int measure, EDTMeasureNumberRegion& region) {
    for (int n = 0; n < kRegions; ++n)
        if (LoadRegion(n, region) && region.first <= measure && measure < region.end) return n;
    return -1;
}

} // namespace

bool MakeRegions(TMiscKernel& k) {
    if (!PSelRegion) return false;
    const int first = PSelRegion->start.measure, last = PSelRegion->end.measure;
    EDTMeasureNumberRegion region;
    int current = RegionOf(first, region);
    if (current < 0) {
        _AlertMessage(nullptr, L"No measure region found that could be used as a model",
                      L"Keine Taktregion gefunden, die als Vorbild genommen werden könnte", 0, 0);
        return false;
    }
    const int x = k.data[3].val;
    for (int m = first; m <= last; ++m) {
        EDTMeasureSpec2014 spec;
        if (!fx_loadmeasurespec(short(m), spec)) break;
        const int style = BarlineStyle(spec);
        const bool everyX = x != 0 && m == region.first + x - 1;
        EDTBackwardRepeat repeat;
        const bool cut = (On(k, 1) && (style == 2 || style == 4 || style == 5)) ||
                         (On(k, 2) && fx_loadother(TAG_BACKWARD_REPEAT, m, 0, &repeat, sizeof repeat)) ||
                         (On(k, 3) && m == last) || everyX;
        if (!cut) continue;
        const int end = region.end;
        region.end = int16_t(region.first + 1);
        region.flags = uint16_t((region.flags & ~0x0140) | 0x0080);
        region.word10 = 1;
        region.word84 = 0;
        if (!fx_saveother(TAG_MEASURE_NUMBER_REGION, current, 0, &region, sizeof region)) return false;
        if (On(k, 5) && everyX) {
            spec.flags2 = uint16_t((spec.flags2 & ~kBarlineBits) | (kDoubleBarline << 4));
            if (!fx_savemeasurespec(short(m), spec)) return false;
        }
        // A cut at the region's last measure leaves nothing for a following region to number.
        if (m + 1 >= end) break;
        region.first = int16_t(m + 1);
        region.end = int16_t(end);
        region.counter = int16_t(region.counter + 1);
        int number = kNewRecord, inci = 0;
        if (!fx_createother(TAG_MEASURE_NUMBER_REGION, number, inci, &region, sizeof region)) return false;
        current = number;
    }
    return true;
}
