// Distances between entries, slur contours from the document's table, the side a slur lies on and
// the contour of a note-attached slur rewritten.
#include "slurgeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "entryframes.h"
#include "hostyear.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "staffpositions.h"
#include "tmisckernel.h"
#include "transposedview.h"

namespace {

constexpr EXTAG kEngraverPrefs = MAKETAG('o', 't', '5', '1');
constexpr uint32_t kStyleClear = 0x0010u << 16, kStyleEngraver = 0x0020u << 16; // bits of the word at +4

int Interpolate(int span, int s0, int v0, int s1, int v1) {
    if (s1 - s0 < 1) return (v0 + v1) / 2;
    return int(v0 + int64_t(v1 - v0) * (span - s0) / (s1 - s0));
}

SSCTLPTADJ Contour(int inset, int height) {
    SSCTLPTADJ c;
    c.cp1 = ETOFFSET(short(inset), short(height));
    c.cp2 = ETOFFSET(short(-inset), short(height));
    c.context = 0x4200;
    return c;
}

// The group with its control-point offsets cleared and its flag word kept.
SSCTLPTADJ Cleared(SSCTLPTADJ c) {
    SSCTLPTADJ out;
    out.context = c.context;
    return out;
}

} // namespace

// The contour groups are left as they are by hand only when they mirror each other and the ends
// carry no placement words.
bool SlurContourUntouched(const EDTOldSmartShape& s) {
    const SSCTLPTADJ a = s.termSeg1.ctlPtAdj, b = s.termSeg2.ctlPtAdj, c = s.ctlPtAdj;
    const int x = std::abs(a.cp1.x), y = std::abs(a.cp1.y);
    const bool xs =
        std::abs(a.cp2.x) == x && std::abs(b.cp1.x) == x && std::abs(b.cp2.x) == x && std::abs(c.cp2.x) == x;
    const bool ys = std::abs(a.cp2.y) == y && std::abs(b.cp1.y) == y && std::abs(b.cp2.y) == y &&
                    std::abs(c.cp1.y) == y && std::abs(c.cp2.y) == y;
    return xs && ys && s.termSeg1.endPtAdj.context == 0 && s.termSeg2.endPtAdj.context == 0;
}

void MakeEngraverSlur(EDTOldSmartShape& shape) {
    shape.flags = (shape.flags & ~kStyleClear) | kStyleEngraver;
    shape.termSeg1.ctlPtAdj = Cleared(shape.termSeg1.ctlPtAdj);
    shape.termSeg2.ctlPtAdj = Cleared(shape.termSeg2.ctlPtAdj);
    shape.ctlPtAdj = Cleared(shape.ctlPtAdj);
}

bool GetGlobalEngraverSlurs() {
    if (HostYear < 2002) return false;
    uint16_t prefs[6] = {};
    return fx_loadother(kEngraverPrefs, -2, 0, prefs, sizeof prefs) && prefs[5] != 0;
}

bool TMiscKernel::LoadSlurBeatChart(int measure) {
    // The chart as the spacing tools read it (spacing modes 2 and 6 only), with its effective
    // positions: on an automatic chart the host's own spacing counts, not stale manual fields.
    LoadBeatChart(measure);
    if (!HasSlurBeatChart()) return false;
    logBC(false);
    return true;
}

bool TMiscKernel::HasSlurBeatChart() const {
    // A chart of the header only has no handles to interpolate between: the width scales instead.
    return beatChartLoaded && chartCount > 0;
}

int TMiscKernel::CalcPosition(int edu, int measure) {
    const int d = FX_GetMeasureDuration(0, int16_t(measure), FX_VERSION);
    const int width = measureSpec.width;
    // A chart loaded for another measure says nothing of this one: the width scales instead.
    if (!HasSlurBeatChart() || chartMeasure != measure) return d != 0 ? int(int64_t(width) * edu / d) : 0;
    for (int j = 1; j <= chartCount; ++j) {
        const int pos = beatChart[j].edu;
        if (pos < edu) continue;
        if (pos == edu) return effPos[j];
        if (j == 1) return 100;
        const int before = beatChart[j - 1].edu;
        if (pos == before) return effPos[j - 1];
        return int(effPos[j - 1] + int64_t(effPos[j] - effPos[j - 1]) * (edu - before) / (pos - before));
    }
    return width;
}

int TMiscKernel::CalculateDistance(int measure1, int edu1, int measure2, int edu2) {
    fx_loadmeasurespec(short(measure1), measureSpec);
    LoadSlurBeatChart(measure1);
    if (measure1 == measure2) return CalcPosition(edu2, measure2) - CalcPosition(edu1, measure1);
    int64_t d = measureSpec.width - CalcPosition(edu1, measure1);
    for (int m = measure1 + 1; m < measure2; ++m) {
        fx_loadmeasurespec(short(m), measureSpec);
        d += measureSpec.width;
    }
    fx_loadmeasurespec(short(measure2), measureSpec);
    LoadSlurBeatChart(measure2);
    d += CalcPosition(edu2, measure2);
    return int(std::clamp<int64_t>(d, INT32_MIN, INT32_MAX));
}

int TMiscKernel::CalculateSlurContour(int span, int& inset) {
    const int16_t* w = slurContour.words;
    const int s1 = w[0], i1 = w[1], h1 = w[2], s2 = w[3], i2 = w[4], h2 = w[5], s3 = w[6], i3 = w[7],
              h3 = w[8];
    if (span <= s1) {
        inset = i1;
        return h1;
    }
    if (span >= s3) {
        inset = i3;
        return h3;
    }
    if (span > s2) {
        inset = Interpolate(span, s2, i2, s3, i3);
        return Interpolate(span, s2, h2, s3, h3);
    }
    inset = Interpolate(span, s1, i1, s2, i2);
    return Interpolate(span, s1, h1, s2, h2);
}

bool TMiscKernel::IsSlurAbove(const EDTOldSmartShape& shape, bool stemUp1, bool stemUp2, int layer,
                              bool otherLayersHoldNotes) {
    // Types 0 and 8 are drawn downward, 1 and 9 upward whatever the stems: the shape's type fixes
    // its side (dashed curve below/above, as for slurs), so contouring it for the other side would
    // bend a fixed shape the wrong way.
    if (shape.shapeType == 0 || shape.shapeType == 8) return false;
    if (shape.shapeType == 1 || shape.shapeType == 9) return true;
    // A layer outside the four has no preferences to read: its stems count as free.
    const uint16_t prefs = layer >= 0 && layer < FRAME_LAYERS ? LayerPrefs[layer].flags : 0;
    if ((prefs & LP_FREEZE) && (!(prefs & LP_ONLYOTHERS) || otherLayersHoldNotes))
        return (prefs & LP_FREEZEUP) != 0;
    return !(stemUp1 && stemUp2);
}

void SlurKeys(int measure, int staff, int& key, int& shownKey) {
    key = int16_t(FX_GetKeySig(int16_t(measure), int16_t(staff), 0, nullptr, FX_VERSION));
    shownKey =
        transposed ? int16_t(FX_GetKeySig(int16_t(measure), int16_t(staff), 1, nullptr, FX_VERSION)) : key;
}

TSlurEnd FindSlurEnd(const SSENDPT& end, int staffList, int slot, int key, int shownKey) {
    TSlurEnd e;
    e.slot = slot;
    e.measure = end.meas;
    // Slot 0 is a staff the list does not hold: there is no entry to find on it.
    e.found =
        slot > 0 && FindEntry(staffList, slot, end.meas, int(end.position), e.entry, &e.layer, &e.otherLayers,
                              false, &e.stemUp, end.inst, key, &e.beamed, 0, transposed, shownKey);
    return e;
}

bool TMiscKernel::ResetSlurContour(EDTOldSmartShape& shape, int slot1, int slot2, int staffList,
                                   bool keepManual, int distancePercent, int heightPercent) {
    if (!(shape.flags & SSF_ENTRYBASED)) return false;
    const int m1 = shape.termSeg1.endPt.meas, m2 = shape.termSeg2.endPt.meas,
              staff = shape.termSeg1.endPt.inst;
    int key = 0, shown = 0;
    SlurKeys(m1, staff, key, shown);
    const TSlurEnd a = FindSlurEnd(shape.termSeg1.endPt, staffList, slot1, key, shown),
                   b = FindSlurEnd(shape.termSeg2.endPt, staffList, slot2, key, shown);
    if (!a.found || !b.found) return false;
    const EXENTRY &first = a.entry, &last = b.entry;
    const bool up1 = a.stemUp, up2 = b.stemUp;
    const bool above = IsSlurAbove(shape, up1, up2, a.layer, a.otherLayers);
    int64_t dx = CalculateDistance(m1, first.elldur, m2, last.elldur) + last.posi - first.posi;
    if (!(above == up1 && above == up2 && a.beamed && b.beamed)) {
        const int y1 = GetEntryY(staff, m1, first, key, transposed, nullptr, above, shown);
        const int y2 = GetEntryY(shape.termSeg2.endPt.inst, m2, last, key, transposed, nullptr, above, shown);
        const int64_t len = int64_t(std::sqrt(double(dx) * double(dx) + double(y1 - y2) * double(y1 - y2)));
        dx = up1 == up2 ? len : (2 * dx + len) / 3;
    }
    if (keepManual && !SlurContourUntouched(shape)) return false;
    int inset = 0;
    const int span = int(std::clamp<int64_t>(dx * distancePercent / 100, INT32_MIN, INT32_MAX));
    const int height = int(int64_t(CalculateSlurContour(span, inset)) * heightPercent / 100);
    shape.termSeg1.ctlPtAdj = shape.termSeg2.ctlPtAdj = shape.ctlPtAdj = Contour(inset, height);
    return true;
}
