// The table-driven text metrics and their kit call.
#include "metrics/textmetrics.h"

#include <map>
#include <string_view>
#include <tuple>

#include "fonts/fonts.h"
#include "store/kitcalls.h"

namespace host::metrics {
namespace {

using PinKey = std::tuple<std::u16string, int, int, int>;

// The map is a function-local static, built on the first call, so a pin made during static
// initialisation already finds it constructed.
std::map<PinKey, ETextMetrics>& Pins() {
    static std::map<PinKey, ETextMetrics> pins;
    return pins;
}

// The scale is left out of the key, so one pinned record answers for every scale; the text is
// copied, so the key outlives the caller's view.
PinKey KeyOf(std::u16string_view text, const EHostFont& font) {
    return {std::u16string(text), int(font.font), int(font.size), int(font.effects)};
}

// The order of the tests matters: the narrow and the wide letters must be picked out before the
// letter ranges, or 'i' would come back as 500 and 'I' as 667.
int Advance(char16_t c) {
    if (c == u' ') return 250;
    if (c < 0x80) {
        if (std::u16string_view(u"ilj.,;:'!|I").find(c) != std::u16string_view::npos) return 278;
        if (std::u16string_view(u"ftr()[]-").find(c) != std::u16string_view::npos) return 333;
        if (c == u'm' || c == u'w') return 778;
        if (c == u'M' || c == u'W') return 944;
        if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z')) return 500;
        if (c >= u'A' && c <= u'Z') return 667;
    }
    return 600;
}

bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

// A pinned record is returned as it stands, before any computing. Otherwise, bold "Hi" at 12
// points and 50 percent sums 667 + 278 = 945 units, bold makes that 1039.5, and the widths are
// 49.896 at em 48 and 24.948 at em 24.
ETextMetrics MeasureText(std::u16string_view text, const EHostFont& font, double scale) {
    if (auto it = Pins().find(KeyOf(text, font)); it != Pins().end()) return it->second;
    const bool mono = fonts::FontName(font.font) == u"Courier";
    double units = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // The second half of a pair belongs to the character before it.
        if (i > 0 && IsLowSurrogate(text[i]) && !IsLowSurrogate(text[i - 1])) continue;
        units += mono ? 600 : Advance(text[i]);
    }
    if (font.effects & FE_BOLD) units *= 1.1;
    ETextMetrics m;
    // Leaves before the loop, which would give even an empty text the top and bottom of its font.
    if (text.empty()) return m;
    for (int group = 0; group < 2; ++group) {
        const double em = font.size * 4.0 * (group == 0 ? 1.0 : scale / 100.0);
        double* g = m.m + group * 5;
        g[0] = units * em / 1000.0;
        g[1] = 0;
        g[2] = 0.75 * em;
        g[3] = g[0];
        g[4] = -0.25 * em;
    }
    return m;
}

void PinTextMetrics(std::u16string_view text, const EHostFont& font, const ETextMetrics& m) {
    Pins()[KeyOf(text, font)] = m;
}

void ClearPinnedTextMetrics() {
    Pins().clear();
}

} // namespace host::metrics

extern "C" fxresult FX_GetTextMetrics_UTF16(const uint16_t* text, const EHostFont* font, ETextMetrics* out,
                                            double scale, uint32_t) {
    HOST_KIT_CALL(FX_GetTextMetrics_UTF16);
    // Written as a negated comparison so that a NaN scale is refused too; `scale <= 0` would let
    // it through. On refusal `out` is left untouched.
    if (!text || !font || !out || !(scale > 0)) return 0;
    *out = host::metrics::MeasureText(reinterpret_cast<const char16_t*>(text), *font, scale);
    return 1;
}

HOST_REQUIRE_KIT_CALLS(kMetricsCalls, PDK_CALLS_METRICS)
