// The spacing records the host knows by layout: beat charts and multimeasure rests. A beat chart is
// a list: deleting one of its records moves the later ones down, so a chart stays a run from inci 0.
#include <optional>

#include "pdk_records_spacing.h"
#include "store/tagregistry.h"

namespace host::layout {
namespace {

using FT = FieldType;

constexpr Segment kWhole12[] = {{0, 0, 12}};
constexpr Layout kChartLayouts[] = {{"EDTBeatChartElement", 12, 0, kWhole12, nullptr, nullptr}};
constexpr Field kChartFields[] = {{"edu", 0, FT::I32},
                                  {"pos", 4, FT::I16},
                                  {"end", 6, FT::I16},
                                  {"autoPos", 8, FT::I16},
                                  {"word10", 10, FT::I16}};

constexpr Segment kWhole24[] = {{0, 0, 24}};
constexpr Layout kRestLayouts[] = {{"EDTMultimeasureRest", 24, 0, kWhole24, nullptr, nullptr}};
constexpr Field kRestFields[] = {{"width", 0, FT::I16}, {"endMeasure", 2, FT::I16}};

std::optional<TagInfo> SpacingTags(EXTAG tag) {
    TagInfo t;
    t.tag = tag;
    t.form = KeyForm::Other;
    if (tag == TAG_BEAT_CHART) {
        t.listKind = true;
        t.canonicalSize = 12;
        t.layouts = kChartLayouts;
        t.fields = kChartFields;
        t.what = "beat chart (inci 0 the header)";
        return t;
    }
    if (tag == TAG_MULTIMEASURE_REST) {
        t.canonicalSize = 24;
        t.layouts = kRestLayouts;
        t.fields = kRestFields;
        t.what = "multimeasure rest";
        return t;
    }
    return std::nullopt;
}

const TagSourceRegistrar kSpacingTags{&SpacingTags};

} // namespace
} // namespace host::layout
