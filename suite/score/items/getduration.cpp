// Region duration: tempo changes gathered from the nearest one before the region, then the
// region's spans summed at the tempo in force.
#include "getduration.h"

#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "recordhelpers.h"
#include "resourcestring.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr EXTAG kShapeExpressionDef = MAKETAG('O', '\x03', 'D', 'O');
constexpr int kShapeExpressionDefSize = 34;
constexpr int kTextExpressionDefSize = 760;
constexpr unsigned kTextExpressionDefVersion = 0x19000000u;

// Expression assignment flags read here.
constexpr uint16_t kAssignmentPositioned = 0x0400; // the assignment's EDU position counts

// A definition plays as a tempo marking with these bits: 0x1000 and bit 0 set, 0x2000 clear.
constexpr uint16_t kTempoMarkingMask = 0x3001;
constexpr uint16_t kTempoMarkingBits = 0x1001;

// Used when the playback preferences give no usable tempo (a missing record reads as zeros).
constexpr double kFallbackTempo = 120.0;

constexpr double kTempoConflict = 1.5;
constexpr int kConflictMessageRoom = 99;

const char* const kConflictMessage =
    "There are conflicting tempo specifications in this document. The first one is at measure %ld.";
const char* const kInternalError = "There was an internal error calculating the duration";

bool Before(int m1, int e1, int m2, int e2) {
    return m1 < m2 || (m1 == m2 && e1 < e2);
}

void Alert(OpaqueCocoaWindow* window, const char* text) {
    FX_AlertMessage(window, 0, 0, text, FX_VERSION);
}

// The conflict message with the measure put in place of its "%ld". The text may come from the
// bundle, so it is never used as a format.
std::string ConflictText(int msgId, int measure) {
    std::string text = kConflictMessage;
    if (msgId != 0) {
        text = GetResourceCString(static_cast<unsigned long>(msgId));
        if (text.size() > kConflictMessageRoom) text.resize(kConflictMessageRoom);
    }
    size_t at = text.find("%ld");
    if (at != std::string::npos) text.replace(at, 3, std::to_string(measure));
    return text;
}

// Fields of an expression definition read as a tempo marking: +4 a, +6 b, +10 flags.
struct MarkingFields {
    int16_t a = 0, b = 0;
    uint16_t flags = 0;
};
MarkingFields ReadMarkingFields(const char* buffer) {
    MarkingFields f;
    std::memcpy(&f.a, buffer + 4, sizeof f.a);
    std::memcpy(&f.b, buffer + 6, sizeof f.b);
    std::memcpy(&f.flags, buffer + 10, sizeof f.flags);
    return f;
}

} // namespace

TGetDuration::TGetDuration(int id) : msgId(id) {}

TGetDuration::~TGetDuration() = default;

double TGetDuration::DefaultTempo() const {
    const int divisor = playbackPrefs.tempoDivisor;
    const int value = playbackPrefs.tempoValue;
    if (divisor <= 0 || value <= 0) return kFallbackTempo;
    return double(value) * 1024.0 / double(divisor);
}

void TGetDuration::AddTempoChange(TempoChange c, OpaqueCocoaWindow* window) {
    if (changes.empty() || Before(changes.back().measure, changes.back().edu, c.measure, c.edu)) {
        changes.push_back(c);
        return;
    }
    size_t i = 0;
    while (Before(changes[i].measure, changes[i].edu, c.measure, c.edu))
        ++i;
    TempoChange& there = changes[i];
    if (there.measure == c.measure && there.edu == c.edu) {
        if (std::fabs(there.tempo - c.tempo) > kTempoConflict && !conflictReported) {
            conflictReported = true;
            Alert(window, ConflictText(msgId, there.measure).c_str());
        }
        there.tempo = c.tempo;
        there.kind = c.kind;
        return;
    }
    changes.insert(changes.begin() + static_cast<std::ptrdiff_t>(i), c);
}

double TGetDuration::GetCurrentTempo(int measure, int edu, TempoChange** next, int* index) {
    double tempo = DefaultTempo();
    size_t i = 0;
    for (; i < changes.size() && !Before(measure, edu, changes[i].measure, changes[i].edu); ++i)
        tempo = changes[i].tempo;
    bool found = i < changes.size();
    if (next) *next = found ? &changes[i] : nullptr;
    if (index) *index = found ? int(i) : 0;
    return tempo;
}

bool TGetDuration::MarkingTempo(bool isShape, int definition, double& tempo) const {
    char buffer[kTextExpressionDefSize] = {};
    bool loaded;
    if (isShape) {
        loaded = fx_loadother(kShapeExpressionDef, definition, 0, buffer, kShapeExpressionDefSize);
    } else {
        int size = kTextExpressionDefSize;
        loaded =
            fx_loadtextexpression(static_cast<short>(definition), buffer, size, kTextExpressionDefVersion);
    }
    if (!loaded) return false;
    MarkingFields f = ReadMarkingFields(buffer);
    if ((f.flags & kTempoMarkingMask) != kTempoMarkingBits) return false;
    tempo = double(f.a) * double(f.b) / 1024.0;
    return true;
}

bool TGetDuration::InterpretExpression(int measure, int edu, bool isShape, int definition, TempoChange* out,
                                       OpaqueCocoaWindow* window) {
    double tempo = 0;
    if (!MarkingTempo(isShape, definition, tempo)) return false;
    TempoChange c{'e', measure, edu, tempo};
    AddTempoChange(c, window);
    if (out) *out = c;
    return true;
}

std::vector<TGetDuration::MeasureChange> TGetDuration::ReadMeasure(int measure) const {
    std::vector<MeasureChange> found;
    for (int inci = 0;; ++inci) {
        EDTTempoElement el;
        if (!fx_loadother(TAG_TEMPOELEMENT, measure, inci, &el, sizeof el)) break;
        const double value = el.value;
        if (el.flags & TEF_RELATIVE)
            found.push_back({'t', int(el.edu), true, value});
        else
            found.push_back({'t', int(el.edu), false, 0.05859375 * value * double(el.unit) / 65536.0});
    }
    for (int inci = 0;; ++inci) {
        EDTScoreExpression2009 ex;
        if (!fx_loadscoreexpression2009(static_cast<short>(measure), static_cast<short>(inci), ex)) break;
        const uint16_t flags = ex.flag;
        const int edu = (flags & kAssignmentPositioned) ? int(ex.edu) : 0;
        double tempo = 0;
        if (MarkingTempo((flags & SEF_SHAPE) != 0, uint16_t(ex.dynumber), tempo))
            found.push_back({'e', edu, false, tempo});
    }
    // In the order they play; at one position the elements come first and a marking there wins.
    std::stable_sort(found.begin(), found.end(),
                     [](const MeasureChange& a, const MeasureChange& b) { return a.edu < b.edu; });
    return found;
}

void TGetDuration::AddMeasure(int measure, const std::vector<MeasureChange>& found,
                              OpaqueCocoaWindow* window) {
    for (const MeasureChange& c : found) {
        const double tempo =
            c.relative ? GetCurrentTempo(measure, c.edu, nullptr, nullptr) * c.value / 1000.0 : c.value;
        AddTempoChange({c.kind, measure, c.edu, tempo}, window);
    }
}

bool TGetDuration::ReadTempoChanges(EREGION region, OpaqueCocoaWindow* window) {
    playbackPrefs = EDTPlaybackPrefs{};
    fx_loadglobal(TAG_PLAYBACKPREFS, 0, &playbackPrefs, sizeof playbackPrefs);
    changes.clear();
    const int first = region.start.measure;
    const int last = region.end.measure;
    FXMassEditHandle edit = FX_StartMassEdit(&region, last - first + 1, FX_VERSION);
    // A host that refuses the mass edit gives no progress to cancel.
    auto goOn = [&](int m) { return !edit || FX_MassEditProgress(edit, 1, 0, m, -1, FX_VERSION); };

    // Back from the start measure to the nearest tempo that stands on its own before the region (a
    // relative change works on the tempo before it, so it does not end the search); the measures
    // are then added in the order they play, so each relative change finds the tempo in force.
    bool cancelled = false;
    std::vector<std::pair<int, std::vector<MeasureChange>>> back;
    for (int m = first; m >= 1; --m) {
        if (!goOn(m)) {
            cancelled = true;
            break;
        }
        back.emplace_back(m, ReadMeasure(m));
        const auto& found = back.back().second;
        if (std::any_of(found.begin(), found.end(),
                        [&](const MeasureChange& c) { return !c.relative && (m < first || c.edu == 0); }))
            break;
    }
    for (auto it = back.rbegin(); it != back.rend(); ++it)
        AddMeasure(it->first, it->second, window);
    for (int m = first + 1; m <= last && !cancelled; ++m) {
        if (!goOn(m)) {
            cancelled = true;
            break;
        }
        AddMeasure(m, ReadMeasure(m), window);
    }
    if (edit) FX_EndMassEdit(edit, cancelled ? 1 : 0, FX_VERSION);
    return !cancelled;
}

double TGetDuration::GetDuration(EREGION region, bool show, OpaqueCocoaWindow* window) {
    const int first = region.start.measure;
    const int last = region.end.measure;
    const int startEdu = region.start.eduPosition;
    const int endEdu = region.end.eduPosition;
    if (first == last && endEdu <= startEdu) return 0.0;

    TempoChange* next = nullptr;
    int i = 0;
    double tempo = GetCurrentTempo(first, startEdu, &next, &i);
    double seconds = 0.0;
    auto internalError = [&] {
        Alert(window, kInternalError);
        return 1.0;
    };
    // Seconds of a span of EDU; a tempo that cannot play (zero, negative) is an error, never a
    // division by zero.
    auto span = [&](int from, int to, double& out) {
        if (to == from) return true;
        if (!(tempo > 0.0) || !std::isfinite(tempo)) return false;
        out += double(to - from) * 60.0 / tempo / 1024.0;
        return true;
    };
    for (int m = first; m <= last; ++m) {
        const int len = SafeGetMeasureDuration(0, static_cast<short>(m));
        const int end = (m == last && endEdu <= len) ? endEdu : len;
        int pos = (m == first) ? startEdu : 0;
        if (end < pos) return internalError();
        for (;;) {
            if (next && next->measure == m && next->edu > len) next->edu = len;
            if (!next || next->measure > m || next->edu > end) break;
            if (next->measure < m) return internalError();
            if (!span(pos, next->edu, seconds)) return internalError();
            tempo = next->tempo;
            pos = next->edu;
            ++i;
            next = size_t(i) < changes.size() ? &changes[size_t(i)] : nullptr;
        }
        if (!span(pos, end, seconds)) return internalError();
    }
    if (show) {
        long minutes = long(seconds / 60.0);
        double rest = seconds - double(minutes) * 60.0;
        if (rest < 0) {
            minutes -= 1;
            rest += 60.0;
        }
        char text[160];
        std::snprintf(text, sizeof text,
                      "Calculated duration of the selected region is %ld minutes, %8.3lf seconds.", minutes,
                      rest);
        Alert(window, text);
    }
    return seconds;
}
