// The playback records the host knows by layout: the document's playback preferences and the tempo
// elements of a measure (a list: deleting one moves the later ones down), with named fields for the
// document file and the dump.
#include <optional>

#include "pdk_records_playback.h"
#include "store/tagregistry.h"

namespace host::playback {
namespace {

using FT = FieldType;

constexpr Segment kWhole14[] = {{0, 0, 14}};
constexpr Layout kPrefsLayouts[] = {{"EDTPlaybackPrefs", 14, 0, kWhole14, nullptr, nullptr}};
constexpr Field kPrefsFields[] = {{"tempoDivisor", 0, FT::I16}, {"tempoValue", 2, FT::I16}};

constexpr Segment kWhole12[] = {{0, 0, 12}};
constexpr Layout kTempoLayouts[] = {{"EDTTempoElement", 12, 0, kWhole12, nullptr, nullptr}};
constexpr Field kTempoFields[] = {
    {"edu", 0, FT::I32}, {"value", 4, FT::I32}, {"unit", 8, FT::I16}, {"flags", 10, FT::U16}};

static_assert(sizeof(EDTPlaybackPrefs) == 14 && sizeof(EDTTempoElement) == 12);

std::optional<TagInfo> PlaybackTags(EXTAG tag) {
    if (tag == TAG_PLAYBACKPREFS)
        return TagInfo{.tag = tag,
                       .form = KeyForm::Global,
                       .canonicalSize = 14,
                       .layouts = kPrefsLayouts,
                       .fields = kPrefsFields,
                       .what = "playback preferences"};
    if (tag == TAG_TEMPOELEMENT)
        return TagInfo{.tag = tag,
                       .form = KeyForm::Other,
                       .listKind = true,
                       .canonicalSize = 12,
                       .layouts = kTempoLayouts,
                       .fields = kTempoFields,
                       .what = "tempo element"};
    return std::nullopt;
}

const TagSourceRegistrar kPlaybackTags{&PlaybackTags};

} // namespace
} // namespace host::playback
