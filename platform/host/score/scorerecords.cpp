// The score-structure records the host knows by layout: page specifications, measure-group locks
// and staff groups, each one canonical layout with its named fields (the document file and the
// dump show them by name). Staff-list slots and staff-system specifications are in the store's table.
#include <optional>

#include "pdk_records_layout.h"
#include "pdk_records_score.h"
#include "score/stafflists.h"
#include "store/tagregistry.h"

namespace host::score {
namespace {

using FT = FieldType;

constexpr Segment kWhole22[] = {{0, 0, 22}};
constexpr Layout kPageLayouts[] = {{"EDTPageSpec", 22, 0, kWhole22, nullptr, nullptr}};
constexpr Field kPageFields[] = {
    {"height", 0, FT::I32},        {"width", 4, FT::I32},        {"firstSystem", 8, FT::I16},
    {"flags", 10, FT::U16},        {"topMargin", 12, FT::I16},   {"leftMargin", 14, FT::I16},
    {"bottomMargin", 16, FT::I16}, {"rightMargin", 18, FT::I16}, {"percent", 20, FT::I16},
};

constexpr Segment kWhole12[] = {{0, 0, 12}};
constexpr Layout kLockLayouts[] = {{"EDTMeasureGroupLock", 12, 0, kWhole12, nullptr, nullptr}};
constexpr Field kLockFields[] = {{"end", 0, FT::U16}};

constexpr Segment kWhole36[] = {{0, 0, 36}};
constexpr Layout kGroupLayouts[] = {{"EDTGroupSpec", 36, 0, kWhole36, nullptr, nullptr}};
constexpr Field kGroupFields[] = {{"firstStaff", 0, FT::I16},
                                  {"lastStaff", 2, FT::I16},
                                  {"fullName", 4, FT::I16},
                                  {"abbrevName", 22, FT::I16}};

static_assert(sizeof(EDTPageSpec) == 22 && sizeof(EDTMeasureGroupLock) == 12 && sizeof(EDTGroupSpec) == 36);

TagInfo Info(EXTAG tag, KeyForm form, bool list, int32_t size, std::span<const Layout> layouts,
             std::span<const Field> fields, const char* what) {
    TagInfo t;
    t.tag = tag;
    t.form = form;
    t.listKind = list;
    t.canonicalSize = size;
    t.layouts = layouts;
    t.fields = fields;
    t.what = what;
    return t;
}

std::optional<TagInfo> ScoreTags(EXTAG tag) {
    if (tag == TAG_PAGE_SPEC)
        return Info(tag, KeyForm::Other, false, 22, kPageLayouts, kPageFields, "page specification");
    if (tag == TAG_MEASURE_GROUP_LOCK)
        return Info(tag, KeyForm::Other, false, 12, kLockLayouts, kLockFields, "measure-group lock");
    if (tag == TAG_GROUP_SPEC)
        return Info(tag, KeyForm::Detail, true, 36, kGroupLayouts, kGroupFields, "staff group");
    return std::nullopt;
}

const TagSourceRegistrar kScoreTags{&ScoreTags};

} // namespace
} // namespace host::score
