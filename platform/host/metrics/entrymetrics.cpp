// The host's entry geometry and the kit's entry-metrics calls.
#include "metrics/entrymetrics.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "frames/framecell.h"
#include "music/keysignature.h"
#include "music/pitch.h"
#include "store/kitcalls.h"
#include "store/store.h"
#include "store/tagregistry.h"

namespace host::metrics {
namespace {

// Computes where an entry's noteheads, accidentals and stem lie. EntryGeometry gathers the cell's
// entries from the layers, sorts them by time and finds the wanted one; x is then the measure's
// start plus the position inside it plus the entry's own offset, and y comes from pitch, key and
// clef. The sorted list is walked again for accidentals, since these depend on earlier notes.
// Pinned metrics, shared by the whole process, replace the computed entry but not the measure's
// metrics. Both kit calls go through EntryGeometry.
constexpr int kStep = 12;
constexpr int kNoteheadWidth = 24;
constexpr int kStemLength = 84;
constexpr int kWholeNote = 4096; // notated values from here on have no stem
constexpr int kAcciGap = 4;
constexpr EXTAG kBeatChart = MAKETAG('o', 't', 'B', 'C');
constexpr EXTAG kStaffSpec = MAKETAG('S', 'O', 'I', 'S');
constexpr EXTAG kSystemSpec = MAKETAG('S', 'O', 'S', 'S');

std::map<uint32_t, EEntryMetrics2014>& Pins() {
    static std::map<uint32_t, EEntryMetrics2014> pins;
    return pins;
}

// A missing or too short record reads as zero, which the callers rely on for defaults. The copy by
// bytes allows offsets that are not aligned for T.
template <typename T> T Read(const Bytes* image, size_t at) {
    T v{};
    if (image && image->size() >= at + sizeof(T)) std::memcpy(&v, image->data() + at, sizeof(T));
    return v;
}

// Steps from middle C up to the top staff line, negated, per clef number (treble, alto, tenor, bass,
// percussion, treble 8vb, bass 8vb, baritone F, French violin, baritone C, mezzo-soprano, soprano,
// second percussion, treble 8va, bass 8va, tablature).
int ClefOffset(int clef) {
    static constexpr int kOffsets[16] = {-10, -4, -2, 2, -10, -3, 9, 0, -12, 0, -6, -8, -10, -17, -5, -10};
    return clef >= 0 && clef < 16 ? kOffsets[clef] : -10;
}

int AcciWidth(int alteration) {
    switch (alteration) {
    case 0:
        return 16;
    case 2:
        return 18;
    case -2:
        return 28;
    default:
        return 20;
    }
}

int MeasureWidth(int measure) {
    return Read<int16_t>(TheStore().Find(TAG_MEASURE_SPEC, {uint32_t(measure), 0, 0}), 0);
}

// The x of the measure's left barline: its system's margin and the widths of the system's earlier
// measures.
int MeasureStart(int measure, int* margin) {
    const Store& store = TheStore();
    for (const auto& [key, image] : store.Records(kSystemSpec)) {
        const int first = Read<int16_t>(&image, 8), next = Read<int16_t>(&image, 12);
        // A next measure not above the first sets no upper bound: such a system takes in every
        // measure from its first on. The first record that fits wins.
        if (first < 1 || measure < first || (next > first && measure >= next)) continue;
        *margin = Read<int16_t>(&image, 2);
        int64_t x = *margin;
        for (int m = first; m < measure; ++m)
            x += MeasureWidth(m);
        // The sum is made in 64 bits and cut to half the int range, which leaves headroom for the
        // position and offset added to it later.
        return int(std::clamp<int64_t>(x, INT32_MIN / 2, INT32_MAX / 2));
    }
    *margin = 0;
    return 0;
}

int PositionInMeasure(int measure, int edu) {
    const int width = MeasureWidth(measure);
    std::vector<std::pair<int32_t, int16_t>> chart;
    const Store& store = TheStore();
    // Elements are numbered from 1 and the first gap ends the chart.
    for (int inci = 1;; ++inci) {
        const Bytes* e = store.Find(kBeatChart, {uint32_t(measure), 0, inci});
        if (!e) break;
        chart.emplace_back(Read<int32_t>(e, 0), Read<int16_t>(e, 4));
    }
    if (chart.empty()) {
        const OwnCalls own;
        const int64_t d = FX_GetMeasureDuration(0, int16_t(measure), 0);
        // Width 600, EDU 1024 and duration 4096 give 150. Without a positive duration the entry
        // sits at the barline, and nothing is divided by zero.
        return d > 0 ? int(int64_t(width) * edu / d) : 0;
    }
    for (size_t j = 0; j < chart.size(); ++j) {
        // The search expects elements in ascending EDU order. With (1024, 200) and (2048, 300),
        // EDU 1536 gives 200 + 100 * 512 / 1024 = 250. An entry before the first element takes
        // that element's position.
        if (chart[j].first < edu) continue;
        if (chart[j].first == edu || j == 0) return chart[j].second;
        const auto [e0, p0] = chart[j - 1];
        const auto [e1, p1] = chart[j];
        return e1 == e0 ? p0 : int(p0 + int64_t(p1 - p0) * (edu - e0) / (e1 - e0));
    }
    return width;
}

struct Placed {
    EXENTRY entry;
    int layer = 0, order = 0;
};

// Whether each note of the target entry shows an accidental, by walking the measure on its staff.
void AccidentalFlags(const std::vector<Placed>& all, uint32_t target, int key, uint8_t* flags, int* alters) {
    const music::KeySig sig = music::decodeKey(key);
    std::map<int, int> inEffect; // staff step -> absolute alteration written last
    for (const Placed& p : all) {
        const EXENTRY& e = p.entry;
        if (!(e.flags & EF_NOTE)) continue;
        const int count = std::clamp<int>(e.numNotes, 0, EXENTRY_MAX_NOTES);
        for (int k = 0; k < count; ++k) {
            const EXNOTE& n = e.notes[k];
            const int step = music::levelToStep(n.harmLev, key);
            // The stored alteration is relative to the key signature when the key is linear. If
            // the key gives the step 1 and harmAlt is -1, the absolute value is 0; that differs
            // from 1, so the accidental shows. A second such note finds 0 in effect and shows
            // none.
            const int absolute =
                (sig.linear ? music::keyAccidental(sig, music::floorMod(step, 7)) : 0) + n.harmAlt;
            auto it = inEffect.find(step);
            const int before = it != inEffect.end()
                                   ? it->second
                                   : (sig.linear ? music::keyAccidental(sig, music::floorMod(step, 7)) : 0);
            bool shows = (n.flags & (NF_ACCISHOWN | 0x800000u)) != 0;
            if (!(n.flags & NF_TIEEND)) shows = shows || absolute != before;
            // Recorded whether or not an accidental shows, so the next note on this step compares
            // with what last sounded.
            inEffect[step] = absolute;
            if (e.entryNumber == target) {
                flags[k] = shows ? 1 : 0;
                alters[k] = absolute;
            }
        }
        if (e.entryNumber == target) return;
    }
}

} // namespace

bool EntryGeometry(int measure, int staff, uint32_t entry, EEntryMetrics2014& out,
                   EMeasureMetrics* measureOut) {
    if (measure < 1 || staff < 1 || entry == 0) return false;
    std::vector<Placed> all;
    int order = 0;
    // Every layer is read, not just the entry's own, because an accidental in one layer affects
    // the notes of the others.
    for (int layer = 0; layer < frames::kMaxLayers; ++layer)
        for (const EXENTRY& e : frames::ReadCell({staff, measure, layer}))
            all.push_back({e, layer, order++});
    std::stable_sort(all.begin(), all.end(), [](const Placed& a, const Placed& b) {
        return std::tie(a.entry.elldur, a.layer, a.order) < std::tie(b.entry.elldur, b.layer, b.order);
    });
    const auto found =
        std::find_if(all.begin(), all.end(), [&](const Placed& p) { return p.entry.entryNumber == entry; });
    // Nothing has been written to either output yet, so a failed lookup leaves both as they were.
    if (found == all.end()) return false;
    const EXENTRY e = found->entry;

    int margin = 0;
    const int start = MeasureStart(measure, &margin);
    if (measureOut) {
        *measureOut = EMeasureMetrics{};
        measureOut->horizontalScaling = 10000;
        measureOut->systemScaling = 10000;
        measureOut->staffScaling = 10000;
        measureOut->staffTop = 0;
        measureOut->topLineOffset = 0; // the rectangles are drawn with the top line at 0
        measureOut->width = int16_t(MeasureWidth(measure));
        measureOut->measureLeft = start;
    }
    // Checked only after the entry was found and the measure metrics filled: a pin cannot make an
    // entry appear in a cell that lacks it.
    if (auto pin = Pins().find(entry); pin != Pins().end()) {
        out = pin->second;
        return true;
    }
    out = EEntryMetrics2014{};
    EEntryMetrics& b = out.base;
    b.edu = e.elldur;
    const int x = start + PositionInMeasure(measure, e.elldur) + e.posi;
    const OwnCalls own;
    const int key = int16_t(FX_GetKeySig(int16_t(measure), int16_t(staff), 1, nullptr, 0));
    const Bytes* spec = TheStore().Find(kStaffSpec, {uint32_t(staff), 0, 0});
    const int clef = ClefOffset(Read<uint16_t>(spec, 12) & 0xF);
    // The clamp keeps the loops inside the fixed note arrays. A count of zero leaves through the
    // branch below, so the mean taken for the stem direction never divides by zero.
    const int count = (e.flags & EF_NOTE) ? std::clamp<int>(e.numNotes, 0, EXENTRY_MAX_NOTES) : 0;
    b.noteCount = int16_t(count);
    if (count == 0) {
        // -48 is the middle line, four steps of 12 below the top line.
        const int y = e.numNotes > 0 ? kStep * (music::levelToStep(e.notes[0].harmLev, key) + clef) : -48;
        b.first = b.second = {x, y + 12, x + kNoteheadWidth, y - 12};
        return true;
    }
    int alters[EXENTRY_MAX_NOTES] = {};
    AccidentalFlags(all, entry, key, out.acciFlags, alters);
    int top = INT32_MIN, bottom = INT32_MAX, sum = 0, left = x;
    for (int k = 0; k < count; ++k) {
        // With a clef offset of -10, middle C (step 0) lies at -120 and step 10 on the top line at
        // 0.
        const int y = kStep * (music::levelToStep(e.notes[k].harmLev, key) + clef);
        b.notes[k] = {y, x, int16_t(kNoteheadWidth), 0};
        top = std::max(top, y);
        bottom = std::min(bottom, y);
        sum += y;
        out.acciLeft[k] = x;
        if (out.acciFlags[k] & 1) {
            const int w = AcciWidth(alters[k]);
            out.acciWidth[k] = int16_t(w);
            // With x at 100 and a width of 20, the accidental starts at 76 and ends at 96. A note
            // without one keeps the notehead's x as its left edge.
            out.acciLeft[k] = x - kAcciGap - w;
            left = std::min(left, out.acciLeft[k]);
        }
    }
    // A mean of exactly -48 gives a stem down; notes at -36 and -72 average -54 and give a stem
    // up.
    const bool up = (e.flags & EF_STEMDECIDED) ? (e.flags & EF_STEMUP) != 0 : sum / count < -48;
    b.flags = up ? 1u : 0u;
    out.stemX = up ? x + kNoteheadWidth : x;
    const int stem = e.duration < kWholeNote ? kStemLength : 0;
    // The stem spans the whole chord: notes at -96 and -60 with the stem up reach from -96 to -60
    // + 84 = 24.
    out.stemTop = up ? top + stem : top;
    out.stemBottom = up ? bottom : bottom - stem;
    b.first = {x, top + 12, x + kNoteheadWidth, bottom - 12};
    // The noteheads' margin of 12 is kept where the stem does not pass it, as on the side away
    // from the stem or when there is no stem.
    b.second = {left, std::max(top + 12, out.stemTop), x + kNoteheadWidth,
                std::min(bottom - 12, out.stemBottom)};
    return true;
}

// Pins go by entry number alone, whatever the measure or staff; a second pin replaces the first,
// and they last until cleared.
void PinEntryMetrics(uint32_t entry, const EEntryMetrics2014& m) {
    Pins()[entry] = m;
}

void ClearPinnedEntryMetrics() {
    Pins().clear();
}

} // namespace host::metrics

extern "C" fxresult FX_GetEntryMetrics2014(int16_t measure, int16_t staff, uint32_t entry,
                                           EEntryMetrics2014* out, EMeasureMetrics* measureOut, uint32_t) {
    HOST_KIT_CALL(FX_GetEntryMetrics2014);
    if (!out) return 0;
    return host::metrics::EntryGeometry(measure, staff, entry, *out, measureOut) ? 1 : 0;
}

extern "C" fxresult FX_GetEntryMetrics(int16_t measure, int16_t staff, uint32_t entry, EEntryMetrics* out,
                                       EMeasureMetrics* measureOut, uint32_t) {
    HOST_KIT_CALL(FX_GetEntryMetrics);
    if (!out) return 0;
    // Filled apart and copied only on success, so a failure leaves the caller's struct untouched.
    EEntryMetrics2014 full;
    if (!host::metrics::EntryGeometry(measure, staff, entry, full, measureOut)) return 0;
    *out = full.base;
    return 1;
}

HOST_REQUIRE_KIT_CALLS(kEntryMetricsCalls, PDK_CALLS_ENTRYMETRICS)
