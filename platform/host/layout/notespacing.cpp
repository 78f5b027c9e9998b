// The host's note spacing: beat charts and measure widths by the published rule.
#include "layout/notespacing.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "frames/entryframes.h"
#include "frames/framecell.h"
#include "metrics/entrymetrics.h"
#include "pdk_records_frames.h"
#include "pdk_records_spacing.h"
#include "store/kitcalls.h"
#include "store/store.h"
#include "store/tagregistry.h"

namespace host::layout {
namespace {

constexpr uint16_t kGracePassedOver = 0x800; // second flag word
constexpr uint16_t kSpacingModeMask = 0x7;
constexpr uint16_t kBeatChartMode = 2;

struct Onset {
    int accidental = 0; // widest accidental shown, 0 for none
    int graces = 0;     // most grace notes before it on one staff and layer
};

Bytes Image(const EDTBeatChartElement& e) {
    Bytes b(sizeof e);
    std::memcpy(b.data(), &e, sizeof e);
    return b;
}

// Collects all staves and layers into one map ordered by EDU, so entries at the same position
// share one onset that keeps the largest accidental and grace count.
std::map<int32_t, Onset> Onsets(int measure, int32_t duration) {
    std::map<int32_t, Onset> onsets;
    // EDU 0 is an onset even in an empty measure. Positions below 0 are kept out, so the first
    // onset is at 0 and the chart has at least one handle.
    onsets[0];
    for (int slot = 1; const int staff = frames::StaffAtSlot(0, slot); ++slot)
        for (int layer = 0; layer < frames::kMaxLayers; ++layer) {
            // Counted afresh for each staff and layer, then merged by maximum, not by sum: two
            // graces in one layer and three in another at the same EDU give 3.
            std::map<int32_t, int> graces;
            for (const EXENTRY& e : frames::ReadCell({staff, measure, layer})) {
                if (e.flags & EF_PLACEHOLDER) continue;
                if (e.actdur <= 0) {
                    if (!(e.flags2 & kGracePassedOver)) ++graces[(+e.elldur)];
                    continue;
                }
                if (e.elldur < 0 || e.elldur >= duration) continue;
                // The onset is made before the metrics are asked, so an entry without geometry
                // still gets a handle and merely adds no accidental width.
                Onset& o = onsets[(+e.elldur)];
                EEntryMetrics2014 m;
                if (!metrics::EntryGeometry(measure, staff, e.entryNumber, m, nullptr)) continue;
                for (int k = 0; k < EXENTRY_MAX_NOTES; ++k)
                    if (m.acciFlags[k] & 1) o.accidental = std::max<int>(o.accidental, m.acciWidth[k]);
            }
            // Graces at a position where no timed entry starts make an onset of their own here.
            for (const auto& [at, count] : graces)
                if (at >= 0 && at < duration) onsets[at].graces = std::max(onsets[at].graces, count);
        }
    return onsets;
}

int Clamp16(int v) {
    return std::clamp(v, 2, 32767);
}

void SpaceMeasure(int measure) {
    Store& store = TheStore();
    const Bytes* spec = store.Find(TAG_MEASURE_SPEC, {uint32_t(measure), 0, 0});
    // The flag word at +12 is read and rewritten below, which takes 14 bytes.
    if (!spec || spec->size() < 14) return;
    const OwnCalls own;
    const int32_t duration = FX_GetMeasureDuration(0, int16_t(measure), 0);
    if (duration <= 0) return;
    const std::map<int32_t, Onset> onsets = Onsets(measure, duration);

    std::vector<EDTBeatChartElement> elements;
    int pos = kLeadingSpace;
    for (auto it = onsets.begin(); it != onsets.end(); ++it) {
        const Onset& o = it->second;
        // Only the first onset's graces and accidental are added here; a later onset's are part of
        // the span before it.
        if (it == onsets.begin()) {
            pos += o.graces * kGraceSpace + (o.accidental ? o.accidental + kAccidentalGap : 0);
        }
        EDTBeatChartElement e;
        e.edu = it->first;
        e.pos = int16_t(Clamp16(pos));
        e.autoPos = e.pos;
        elements.push_back(e);
        const auto next = std::next(it);
        const int32_t to = next == onsets.end() ? duration : next->first;
        int space = SpanSpace(to - it->first);
        if (next != onsets.end()) {
            const Onset& n = next->second;
            // An accidental only sets a floor, while graces always add. A quarter span before an
            // accidental 30 wide gets max(60, 36 + 4 + 30) = 70; two graces there make it 102.
            if (n.accidental) space = std::max(space, kMinimumSpace + kAccidentalGap + n.accidental);
            space += n.graces * kGraceSpace;
        }
        pos += space;
    }
    const int total = Clamp16(pos);
    // Needs a second pass, since a handle ends where the next one stands.
    for (size_t i = 0; i < elements.size(); ++i)
        elements[i].end = i + 1 < elements.size() ? elements[i + 1].pos : int16_t(total);

    EDTBeatChartElement header;
    if (const Bytes* old = store.Find(TAG_BEAT_CHART, {uint32_t(measure), 0, 0}); old && old->size() >= 12)
        std::memcpy(&header, old->data(), sizeof header);
    header.edu = duration;
    header.pos = header.end = int16_t(total);
    store.Put(TAG_BEAT_CHART, {uint32_t(measure), 0, 0}, Image(header));
    int inci = 1;
    for (const EDTBeatChartElement& e : elements)
        store.Put(TAG_BEAT_CHART, {uint32_t(measure), 0, inci++}, Image(e));
    // Here inci - 1 is the last handle written. The search restarts from that key after each
    // erase, so it still finds the rest when deleting a record moves the later ones down.
    while (const Store::Record* r = store.After(TAG_BEAT_CHART, {uint32_t(measure), 0, inci - 1})) {
        // Past this chart the next record may belong to another measure's, which must stay.
        if (r->first.major != uint32_t(measure)) break;
        store.Erase(TAG_BEAT_CHART, r->first);
    }

    // Edits a copy of the whole image, so the fields other than the width and the three mode bits
    // keep their values.
    Bytes image = *spec;
    // The total can already be 32767, so the sum is cut before it is narrowed to 16 bits.
    int16_t width = int16_t(std::min(32767, total + kEndSpace));
    uint16_t flags;
    std::memcpy(&flags, image.data() + 12, 2);
    flags = uint16_t((flags & ~kSpacingModeMask) | kBeatChartMode);
    std::memcpy(image.data(), &width, 2);
    std::memcpy(image.data() + 12, &flags, 2);
    store.Put(TAG_MEASURE_SPEC, {uint32_t(measure), 0, 0}, std::move(image));
}

} // namespace

int SpanSpace(int32_t span) {
    // Also keeps 0 from __builtin_clz, whose result is undefined for it.
    if (span <= 0) return kMinimumSpace;
    // Doublings from a quarter: the whole part from the highest bit, the rest linear.
    int bit = 31 - __builtin_clz(uint32_t(span));
    // For 1536 EDU: bit 10, low 1024, fraction 512 * 24 / 1024 = 12, space 72. For 256 EDU: bit 8,
    // 60 - 48 = 12, raised to 36.
    const int64_t low = int64_t(1) << bit;
    const int64_t fraction = (int64_t(span) - low) * kDoublingStep / low;
    const int64_t space = kQuarterSpace + int64_t(bit - 10) * kDoublingStep + fraction;
    return int(std::clamp<int64_t>(space, kMinimumSpace, 32767));
}

// True means that the region holds measures, not that each was spaced: SpaceMeasure passes over
// one without a usable spec or duration.
bool SpaceNotes(const EREGION& region) {
    const int first = std::max<int>(region.start.measure, 1);
    const int last = std::min<int>(region.end.measure, TheStore().MeasureCount());
    if (last < first) return false;
    for (int m = first; m <= last; ++m)
        SpaceMeasure(m);
    return true;
}

} // namespace host::layout
