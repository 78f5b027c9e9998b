// The staff-style assignments of a staff ('O\x02Sy' {staff, inci}) are a list: deleting one moves the
// later ones down, so a reader keeps its inci after a delete.
#include <optional>

#include "pdk_records_details.h"
#include "store/tagregistry.h"

namespace host::score {
namespace {

using FT = FieldType;

constexpr Segment kWhole28[] = {{0, 0, 28}};
constexpr Layout kAssignLayouts[] = {{"EDTStaffStyleAssign", 28, 0, kWhole28, nullptr, nullptr}};
constexpr Field kAssignFields[] = {{"firstMeasure", 12, FT::I16}, {"lastMeasure", 20, FT::I16}};

std::optional<TagInfo> StaffStyleTags(EXTAG tag) {
    if (tag != TAG_STAFF_STYLE_ASSIGN) return std::nullopt;
    return TagInfo{.tag = tag,
                   .form = KeyForm::Other,
                   .listKind = true,
                   .canonicalSize = 28,
                   .layouts = kAssignLayouts,
                   .fields = kAssignFields,
                   .what = "staff-style assignment"};
}

const TagSourceRegistrar kStaffStyleTags{&StaffStyleTags};

} // namespace
} // namespace host::score
