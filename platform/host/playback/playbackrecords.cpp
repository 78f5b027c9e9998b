// The playback records the host knows by layout: the document's playback preferences, the tempo
// elements of a measure and the MIDI events of a staff's measure (a list: deleting one moves the later ones
// down), with named fields for the document file and the dump.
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

constexpr Segment kWhole10[] = {{0, 0, 10}};
constexpr Layout kMidiLayouts[] = {{"EDTMidiExpression", 10, 0, kWhole10, nullptr, nullptr}};
constexpr Field kMidiFields[] = {
    {"edu", 0, FT::I32}, {"status", 4, FT::I16}, {"data1", 6, FT::I16}, {"data2", 8, FT::I16}};

static_assert(sizeof(EDTPlaybackPrefs) == 14 && sizeof(EDTTempoElement) == 12 &&
              sizeof(EDTMidiExpression) == 10);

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
    if (tag == TAG_MIDIEXPRESSION)
        return TagInfo{.tag = tag,
                       .form = KeyForm::Detail,
                       .listKind = true,
                       .canonicalSize = 10,
                       .layouts = kMidiLayouts,
                       .fields = kMidiFields,
                       .what = "MIDI expression"};
    return std::nullopt;
}

const TagSourceRegistrar kPlaybackTags{&PlaybackTags};

} // namespace
} // namespace host::playback
