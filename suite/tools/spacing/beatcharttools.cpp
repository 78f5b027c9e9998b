// The beat-chart spacing tools on the kernel's loaded chart.
#include "beatcharttools.h"

#include <algorithm>
#include <cstdlib>

#include "commandglobals.h"
#include "edumath.h"
#include "fxrecords.h"
#include "mvmsgs.h"
#include "tmisckernel.h"

namespace {

// Edits the handle positions of one measure's beat chart. DoMeasureStuff loads the chart, runs the
// edit chosen by the tool number and saves the result. Slot 0 is a header whose pos is the total
// width, and slots 1 to chartCount are the handles. An edit that moves a handle also moves the end
// of the element before it, and one that changes the total width changes measureSpec.width by the
// same amount. Distortion reduction also works on ratio arrays derived from the chart, which are
// recalculated after each move.
constexpr int kOutOfOrderMessage = 8;
// Passes count from 0, so a repeating tool runs at most eleven times on a measure.
constexpr int kLastPass = 10;

int Option(const TMiscKernel& k, int n) {
    return k.data[n - 1].val;
}

// 32-bit products and quotients as the tools define them, wrapping instead of overflowing.
int32_t Mul(int64_t a, int64_t b) {
    return int32_t(uint32_t(uint64_t(a * b)));
}
// Quotients round toward zero, so -7 / 2 gives -3. A zero divisor gives 0, and -1 is handled apart
// because the negated lowest 32-bit value does not fit and has to wrap.
int32_t Div(int64_t a, int64_t b) {
    if (b == 0) return 0;
    if (b == -1) return int32_t(uint32_t(uint64_t(-a)));
    return int32_t(a / b);
}

// The record after element i: the next element, or the header for the last.
struct Next {
    int32_t edu;
    int32_t pos, autoPos;
};
// For the last element the header stands in as the barline: its edu is the measure's total, its
// pos the total width, and its end is read as the automatic position.
Next After(const TMiscKernel& k, int i) {
    if (i < k.chartCount) {
        const EDTBeatChartElement& e = k.beatChart[i + 1];
        return {e.edu, e.pos, e.autoPos};
    }
    const EDTBeatChartElement& h = k.beatChart[0];
    return {h.edu, h.pos, h.end};
}

// False without a selection, so a caller may read PSelRegion once this has returned true.
bool IsSelectionStart(const TMiscKernel& k) {
    return PSelRegion && int64_t(k.curMeasure) == PSelRegion->start.measure;
}
bool IsSelectionEnd(const TMiscKernel& k) {
    return PSelRegion && int64_t(k.curMeasure) == PSelRegion->end.measure;
}

// The measure's end follows the header's total width.
void JoinLastEnd(TMiscKernel& k) {
    // The count is checked because in an empty chart this would overwrite the header's own end.
    if (k.chartCount >= 1) k.beatChart[k.chartCount].end = k.beatChart[0].pos;
}

// A removal that would pull handle k (N + 1: the barline) before the one before it is limited.
int LimitRemoval(const TMiscKernel& k, int at, int amount) {
    const int32_t* cum = k.effPos;
    if (at == 1) {
        if (cum[1] + amount < 0) amount = -cum[1];
    } else if (cum[at] + amount < cum[at - 1]) {
        amount = cum[at - 1] - cum[at];
    }
    return amount;
}

// Tool 3: the handles after the first close up by a percentage (a negative one spreads them). Each
// new position stays between the handle before it and the barline: a percentage above 100, or a
// spread wider than the measure, would otherwise put handles out of order or past the barline.
bool CompressMeasure(TMiscKernel& k) {
    k.EnsureBeatChartIsManual(false);
    const int n = k.chartCount, percent = Option(k, 1);
    const int width = k.beatChart[0].pos;
    for (int i = 2; i <= n; ++i) {
        // Scaling is from the measure's start, not from the first handle: at 50 percent a second
        // handle at 150 scales to 75, and a first handle at 100 then holds it at 100. The header
        // is not touched, so the measure keeps its width.
        const int scaled = Div(Mul(100 - percent, k.beatChart[i].pos), 100);
        const int low = k.beatChart[i - 1].pos;
        const int position = std::max(low, std::min(scaled, std::max(width, low)));
        k.beatChart[i].pos = int16_t(position);
        k.beatChart[i - 1].end = int16_t(position);
    }
    return n >= 2;
}

// Tool 4: space added at the end, at the beginning or from the selection's end on.
void AddSpace(TMiscKernel& k) {
    // Variants 2 and 3 are fixed steps of one unit that ignore option 1. Every variant but 1 also
    // ignores option 2 and works at the measure's end.
    int amount = k.variant == 2 ? 1 : k.variant == 3 ? -1 : Option(k, 1);
    const int where = Option(k, 2);
    const int n = k.chartCount;
    k.EnsureBeatChartIsManual(false);
    if (k.variant != 1 || where == 2) {
        // Removing more than the last element holds would pull the barline before its last handle.
        amount = LimitRemoval(k, n + 1, amount);
        k.beatChart[0].pos = int16_t(k.beatChart[0].pos + amount);
        JoinLastEnd(k);
    } else {
        int at = 1;
        if (where == 1 && IsSelectionEnd(k)) {
            // If no handle lies at or after the selection's end, the index stays at the barline:
            // the loop below then moves no handle and only the total width changes.
            at = n + 1;
            for (int i = 1; i <= n; ++i)
                if (k.beatChart[i].edu >= PSelRegion->end.eduPosition) {
                    at = i;
                    break;
                }
        }
        amount = LimitRemoval(k, at, amount);
        for (int i = at; i <= n; ++i) {
            k.beatChart[i].pos = int16_t(k.beatChart[i].pos + amount);
            k.beatChart[i].end = int16_t(k.beatChart[i].end + amount);
        }
        // The element before the first moved handle ends where that handle starts, so its end has
        // to follow although its own position stays.
        if (at >= 2) k.beatChart[at - 1].end = int16_t(k.beatChart[at - 1].end + amount);
        k.beatChart[0].pos = int16_t(k.beatChart[0].pos + amount);
        JoinLastEnd(k);
    }
    k.measureSpec.width = int16_t(k.measureSpec.width + amount);
    k.logBC(false);
}

// Tool 7: the leading space limited to (or set to) option 1, then reduced by option 3.
void LeadingSpace(TMiscKernel& k) {
    k.EnsureBeatChartIsManual(false);
    const int limit = Option(k, 1);
    // With option 2 set the space may also grow to the limit; otherwise it is only cut. A first
    // handle at 40 with a limit of 24 moves by -16, and an option 3 of 30 then takes only the 24
    // left, so the handle stops at 0.
    if (Option(k, 2) != 0 || k.beatChart[1].pos > limit) add2BCH(k, 1, limit - k.beatChart[1].pos);
    if (const int subtract = Option(k, 3); subtract != 0) {
        const int d = std::min<int>(subtract, k.beatChart[1].pos);
        if (d != 0) add2BCH(k, 1, -d);
    }
}

// Reset's measure flags: smart shapes (+12 bit 0x2000) and expressions (+14 bit 0x4000).
void RepairMeasureFlags(TMiscKernel& k, bool& done) {
    // The old flags are kept so that the measure is written only when a bit really changes.
    const uint16_t flags = k.measureSpec.flags, flags2 = k.measureSpec.flags2;
    if (Option(k, 3) != 0) k.measureSpec.flags |= 0x2000;
    if (Option(k, 4) != 0) k.measureSpec.flags2 |= 0x4000;
    if (k.measureSpec.flags != flags || k.measureSpec.flags2 != flags2)
        fx_savemeasurespec(short(k.curMeasure), k.measureSpec);
    done = Option(k, 5) == 0;
}

// Lists the same tool numbers as the switch in DoMeasureStuff. A tool added there but not here
// would leave `done` unset for a measure whose chart has no handles.
bool IsChartTool(int tool) {
    return tool == 2 || tool == 3 || tool == 4 || tool == 6 || tool == 7 || tool == 18 || tool == 19;
}

void ShowOutOfOrder() {
    AlertMessage(0, kOutOfOrderMessage, 0, 0, false);
}

} // namespace

// A scale of 1000 means not yet stretched. Two slots beyond the handle count are needed because
// the index runs from 0 to the barline at N + 1, which moveBCHright also uses.
void ClearMovedBCH(TMiscKernel& k) {
    std::fill(k.addedSpace.begin(), k.addedSpace.end(), 0);
    std::fill(k.scales.begin(), k.scales.end(), 1000);
    const size_t size = size_t(k.chartCount) + 2;
    if (k.addedSpace.size() < size) k.addedSpace.resize(size, 0);
    if (k.scales.size() < size) k.scales.resize(size, 1000);
}

// Shifts handle i and all that follows; i = N + 1 moves the barline alone. With four handles and i
// = 3, the positions of 3 and 4 move, as do the ends of 2 and 3, and the last end is then joined
// to the header. Nothing is limited here, so a caller removing space must limit the amount first.
void add2BCH(TMiscKernel& k, int i, int amount) {
    const int n = k.chartCount;
    for (int h = std::max(i, 1); h <= n; ++h)
        k.beatChart[h].pos = int16_t(k.beatChart[h].pos + amount);
    for (int e = std::max(i - 1, 1); e <= n - 1; ++e)
        k.beatChart[e].end = int16_t(k.beatChart[e].end + amount);
    k.beatChart[0].pos = int16_t(k.beatChart[0].pos + amount);
    JoinLastEnd(k);
    k.measureSpec.width = int16_t(k.measureSpec.width + amount);
    k.logBC(false);
}

// A handle is superfluous when it divides the way between its neighbours in position as it does in
// EDU. The first handle is never marked, and the neighbour before is the previous element even if
// that one was marked.
bool RemoveExtraneousBChandles(TMiscKernel& k) {
    const int n = k.chartCount, tolerance = Option(k, 1);
    const bool manual = k.isManualPositioning();
    int prev = 1, keep = 1;
    bool marked = false;
    for (int i = 2; i <= n; ++i) {
        const EDTBeatChartElement& h = k.beatChart[i];
        const EDTBeatChartElement& p = k.beatChart[prev];
        const Next next = After(k, i);
        const int64_t eduSpan = int64_t(next.edu) - h.edu, posSpan = next.pos - h.pos,
                      autoSpan = next.autoPos - h.autoPos;
        const int64_t eduBefore = int64_t(h.edu) - p.edu, posBefore = h.pos - p.pos,
                      autoBefore = h.autoPos - p.autoPos;
        // Automatic positions count only while the chart is not manual. Otherwise autoFrac is set
        // equal to eduFrac below, so that its test always passes.
        const bool useAuto = !manual && autoSpan != 0;
        // Handles out of order have no sensible fractions: they stay.
        bool inOrder = eduSpan >= 0 && posSpan >= 0 && eduBefore >= 0 && posBefore >= 0;
        if (useAuto) inOrder = inOrder && autoSpan > 0 && autoBefore >= 0;
        if (inOrder) {
            // In 64 bits: 1000 times a long EDU distance would wrap in 32.
            const int64_t eduFrac = eduSpan == 0 ? 32767 : 1000 * eduBefore / eduSpan;
            // The fractions are thousandths of the gap before to the gap after. For EDU 0, 1024,
            // 2048 at positions 0, 100, 205 the EDU fraction is 1000 and this one 952: a tolerance
            // of 48 marks the handle, 47 keeps it.
            const int64_t posFrac = posSpan == 0 ? 32767 : 1000 * posBefore / posSpan;
            const int64_t autoFrac = useAuto ? 1000 * autoBefore / autoSpan : eduFrac;
            if (std::llabs(posFrac - eduFrac) <= tolerance && std::llabs(autoFrac - eduFrac) <= tolerance) {
                k.marks[i] |= 1;
                // The last kept element takes over the marked one's end, so a run of marked
                // handles leaves no gap.
                k.beatChart[keep].end = h.end;
                marked = true;
            } else {
                keep = i;
            }
        } else {
            keep = i;
        }
        prev = i;
    }
    return marked;
}

bool ExpandSpacing(TMiscKernel& k, int amount) {
    k.EnsureBeatChartIsManual(false);
    const int n = k.chartCount;
    const int32_t* cum = k.effPos;
    const int64_t from = IsSelectionStart(k) ? PSelRegion->start.eduPosition : 0;
    const int64_t to = IsSelectionEnd(k) ? PSelRegion->end.eduPosition : k.beatChart[0].edu;
    int a = 0;
    // Afterwards a is the last handle at or before the start (0 if none) and b the first at or
    // after the end (N + 1 for the barline).
    while (a + 1 <= n && k.beatChart[a + 1].edu <= from)
        ++a;
    int b = a;
    // Index 0 stands for the barline at EDU 0: slot 0 holds the header, whose EDU is the total.
    while (b <= n && (b == 0 ? 0 : int64_t(k.beatChart[b].edu)) < to)
        ++b;
    // With option 2 at 0 the space before the first handle and the space after the last keep their
    // widths; only the stretch between handles is scaled.
    if (Option(k, 2) == 0) {
        if (a == 0 && b >= 2) a = 1;
        if (b > n && a < n) b = n;
    }
    if (a == b) return false;
    const int32_t lo = cum[a], hi = cum[b], span = hi - lo;
    // Scaling the stretch by more than its own length would put its last handle before its first.
    if (span < 1 || (amount < 0 && hi + amount < 0) || span + amount < 0) return false;
    int32_t positions[kBeatChartSlots] = {};
    for (int h = 1; h <= n; ++h) {
        // With the stretch from 100 to 500 and an amount of 40, a handle at 300 moves by 40 * 200
        // / 400 to 320, and everything from b on moves by the full 40.
        if (h >= b)
            positions[h] = cum[h] + amount;
        else if (h > a)
            positions[h] = cum[h] + Div(Mul(amount, cum[h] - lo), span);
        else
            positions[h] = cum[h];
    }
    for (int h = 1; h <= n; ++h) {
        k.beatChart[h].pos = int16_t(positions[h]);
        if (h > 1) k.beatChart[h - 1].end = int16_t(positions[h]);
    }
    k.beatChart[0].end = 1;
    k.beatChart[0].pos = int16_t(cum[n + 1] + amount);
    JoinLastEnd(k);
    k.measureSpec.width = int16_t(k.measureSpec.width + amount);
    return true;
}

// A very short element gets a huge ratio from a normal width: 10 units over 16 EDU give 625, while
// 96 over 1024 give 93. Its ratio is therefore lowered, never raised, to that of the nearest
// longer element after it, or else before it.
void IgnoreRatiosWithSmallDenominator(TMiscKernel& k, std::vector<int32_t>& list) {
    const int n = k.chartCount;
    constexpr int kShort = 128;
    for (int i = 1; i <= n; ++i) {
        if (k.EDUlen(i) >= kShort) continue;
        int next = 0, prev = 0;
        for (int j = i + 1; j <= n && !next; ++j)
            if (k.EDUlen(j) >= kShort) next = j;
        for (int j = i - 1; j >= 1 && !prev; --j)
            if (k.EDUlen(j) >= kShort) prev = j;
        if (next && list[size_t(i)] > list[size_t(next)])
            list[size_t(i)] = list[size_t(next)];
        else if (prev && list[size_t(i)] > list[size_t(prev)])
            list[size_t(i)] = list[size_t(prev)];
    }
}

bool CalcMeanRatios(TMiscKernel& k) {
    const int n = k.chartCount;
    k.meanRatios.assign(size_t(n) + 2, 0);
    std::vector<int32_t> lengths;
    for (int i = 1; i <= n; ++i) {
        const int e = k.EDUlen(i), L = k.Efflen(i);
        if (L < 0) {
            ShowOutOfOrder();
            return false;
        }
        lengths.clear();
        // The two loops gather the unbroken run of elements around i whose durations are within 4
        // EDU of its own, i included.
        for (int j = i - 1; j >= 1 && std::abs(k.EDUlen(j) - e) <= 4; --j)
            lengths.push_back(k.Efflen(j));
        for (int j = i; j <= n && std::abs(k.EDUlen(j) - e) <= 4; ++j)
            lengths.push_back(k.Efflen(j));
        int64_t sum = 0;
        for (int32_t v : lengths)
            sum += v;
        int64_t count = int64_t(lengths.size());
        int64_t mean = count ? sum / count : L;
        // The smallest length from 1 up to L - 1 that occurs more than once, else L.
        std::sort(lengths.begin(), lengths.end());
        int64_t m = L;
        for (size_t j = 1; j < lengths.size(); ++j)
            if (lengths[j] == lengths[j - 1] && lengths[j] >= 1 && lengths[j] < L) {
                m = lengths[j];
                break;
            }
        // For widths 80, 90, 100, 150 the mean is 105. The element of 150 drops itself as an
        // outlier and gets 270 / 3 = 90, while the one of 80 keeps 80. In a run of two, neither
        // can be told to be the outlier, so the step is left out.
        if (m >= mean && count != 2) {
            // Outliers: lengths above the mean that occur once.
            const int64_t oldMean = mean;
            for (size_t j = 0; j < lengths.size(); ++j) {
                const bool single = (j == 0 || lengths[j - 1] != lengths[j]) &&
                                    (j + 1 == lengths.size() || lengths[j + 1] != lengths[j]);
                if (lengths[j] > oldMean && single) {
                    sum -= lengths[j];
                    --count;
                }
            }
            if (count > 0) mean = sum / count;
            m = mean;
        }
        k.meanRatios[size_t(i)] = e ? Div(Mul(m, 1000), e) : 0;
    }
    IgnoreRatiosWithSmallDenominator(k, k.meanRatios);
    return true;
}

bool CalcRatios(TMiscKernel& k) {
    const int n = k.chartCount;
    k.ratios.assign(size_t(n) + 2, 0);
    k.eduLog2.assign(size_t(n) + 2, 0);
    for (int i = 1; i <= n; ++i) {
        const int e = k.EDUlen(i), L = k.Efflen(i);
        if (L < 0) {
            ShowOutOfOrder();
            return false;
        }
        // Width per 1000 EDU. A zero duration gives 0, which ReduceDistortion passes over.
        k.ratios[size_t(i)] = e ? Div(Mul(L, 1000), e) : 0;
        // An element of no duration has no logarithm (the float's -infinity has no integer).
        k.eduLog2[size_t(i)] = e > 0 ? IntLog2(e) : 0;
    }
    IgnoreRatiosWithSmallDenominator(k, k.ratios);
    return CalcMeanRatios(k);
}

// Among three neighbours of like duration, adjusting is allowed only when exactly one is wider
// than the narrowest: 90, 90, 120 passes, but 90, 120, 120 and three equal widths do not. The
// index i + 2 can reach N + 1.
bool CanAdjust(const TMiscKernel& k, int i) {
    if (i < 1) return true;
    const int e = k.EDUlen(i);
    if (std::abs(k.EDUlen(i + 1) - e) > 4 || std::abs(k.EDUlen(i + 2) - e) > 4) return true;
    const int lengths[3] = {k.Posilen(i), k.Posilen(i + 1), k.Posilen(i + 2)};
    const int least = *std::min_element(std::begin(lengths), std::end(lengths));
    return std::count_if(std::begin(lengths), std::end(lengths), [&](int v) { return v != least; }) == 1;
}

void moveBCHright(TMiscKernel& k, int i, int factor) {
    if (factor < 1000) return;
    const int maxPercent = Option(k, 4), maxSpace = Option(k, 3);
    int32_t& scale = k.scales[size_t(i)];
    // The scale holds the growth of earlier calls, so option 4 limits the total. With a limit of
    // 150 percent and a scale of 1200, a factor of 1300 is cut to 1250, which brings the scale to
    // 1500.
    if (scale > 0 && factor / 10 > Div(Mul(maxPercent, 1000), scale))
        factor = Div(Mul(maxPercent, 10000), scale);
    scale = Div(Mul(scale, factor), 1000);
    const int len = k.Posilen(i - 1);
    int add = Div(Mul(len, factor), 1000) - len;
    if (add == 0) return;
    int32_t& added = k.addedSpace[size_t(i)];
    add = std::min(add, maxSpace - added);
    added += add;
    add2BCH(k, i, add);
    // The widths have changed, and the loop in ReduceDistortion goes on reading the ratios for its
    // next comparisons.
    CalcRatios(k);
}

bool ReduceDistortion(TMiscKernel& k) {
    if (!CalcRatios(k)) return false;
    const int n = k.chartCount, p = Option(k, 1), s = Option(k, 7), x = Option(k, 8), last = Option(k, 5);
    bool changed = false;
    for (int i = 1; i <= n; ++i) {
        const auto ratio = [&](int j) { return k.ratios[size_t(j)]; };
        const auto mean = [&](int j) { return k.meanRatios[size_t(j)]; };
        const auto log2 = [&](int j) { return k.eduLog2[size_t(j)]; };
        if (i < n && ratio(i) > 0 && ratio(i) < Div(Mul(mean(i + 1), p), 100) - 1 && CanAdjust(k, i - 1) &&
            CanAdjust(k, i) && CanAdjust(k, i - 2)) {
            // With a mean of 100, p = 90 and a ratio of 60 the factor is 1500, which lifts the
            // ratio to 90, the wanted percentage of the neighbour's mean.
            int factor = Div(Mul(Mul(mean(i + 1), 10), p), ratio(i));
            const int d = std::abs(log2(i + 1) - log2(i));
            // The more the durations differ, the weaker the correction. With s = 2, x = 10 and d =
            // 3 the factor falls to 80 percent, so 1500 becomes 1200. The comparison with the
            // element before starts one step later and would keep 90 percent.
            if (d >= s) factor = Div(Mul(factor, Mul(x, s - 1 - d) + 100), 100);
            if (factor >= 1010) {
                moveBCHright(k, i + 1, factor);
                changed = true;
            }
        }
        if (i > 1 && ratio(i) > 0 && ratio(i) < Div(Mul(mean(i - 1), p), 100) - 1 && CanAdjust(k, i - 1) &&
            CanAdjust(k, i - 2)) {
            // The last element aims at option 5 instead of option 1, and widening it moves only
            // the barline.
            const int q = i == n ? last : p;
            int factor = Div(Mul(Mul(mean(i - 1), 10), q), ratio(i));
            const int d = std::abs(log2(i - 1) - log2(i));
            if (d > s) factor = Div(Mul(factor, Mul(x, s - d) + 100), 100);
            moveBCHright(k, i + 1, factor);
            changed = true;
        }
    }
    return changed;
}

bool ReduceDistMain(TMiscKernel& k, int pass) {
    if (pass == 0) k.EnsureBeatChartIsManual(Option(k, 2) != 0);
    k.logBC(false);
    return ReduceDistortion(k);
}

void DoMeasureStuff(TMiscKernel& k, bool& done, int pass) {
    if (k.tool == 58) {
        RepairMeasureFlags(k, done);
        return;
    }
    const int measure = int(int64_t(k.curMeasure));
    k.LoadBeatChart(measure);
    // A chart of its header alone has no handle to move: every tool leaves it as it is (slot 1 then
    // still holds another measure's handle, which the leading-space tool would read and move).
    if (!k.beatChartLoaded || k.chartCount == 0) {
        if (k.beatChartLoaded && IsChartTool(k.tool)) done = true;
        if (pass == 0) fx_savemeasurespec(short(measure), k.measureSpec);
        return;
    }
    // Cleared on the first pass only, so that the limits on stretch and added space hold over all
    // passes together.
    if (pass == 0) ClearMovedBCH(k);
    k.logBC(false);
    bool changed = false, repeat = false;
    switch (k.tool) {
    case 2:
        if (RemoveExtraneousBChandles(k)) done = changed = repeat = true;
        break;
    case 6:
        if (k.chartCount >= 2) {
            done = true;
            changed = repeat = ReduceDistMain(k, pass);
        }
        break;
    case 3:
        done = true;
        changed = CompressMeasure(k);
        break;
    case 18:
    case 19:
        done = true;
        changed = ExpandSpacing(k, k.tool == 18 ? Option(k, 1) : -Option(k, 1));
        break;
    case 4:
        done = true;
        AddSpace(k);
        changed = true;
        break;
    case 7:
        done = true;
        LeadingSpace(k);
        changed = true;
        break;
    default:
        break;
    }
    if (changed) {
        k.SaveBeatChart(measure, true);
        // These arrays are indexed by handle, so their entries no longer fit once handles have
        // been removed.
        if (k.removedHandles > 0) ClearMovedBCH(k);
        // The next pass loads the chart again, so it must come after the save. `done` is not reset
        // when a later pass finds nothing more to change.
        if (repeat && pass < kLastPass) DoMeasureStuff(k, done, pass + 1);
        k.chartMeasure = measure;
    }
    // Inner passes return before this point, so the measure is written here once, after the last
    // of them.
    if (pass == 0) fx_savemeasurespec(short(measure), k.measureSpec);
}
