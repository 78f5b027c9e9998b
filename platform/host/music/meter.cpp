// Meters of the score and of single staves, and the kit's measure duration.
#include "music/meter.h"

#include <optional>

#include "store/kitcalls.h"
#include "store/store.h"
#include "store/tagregistry.h"

namespace host::music {
namespace {

using FT = FieldType;

constexpr Segment kWhole4[] = {{0, 0, 4}};
constexpr Layout kMeterLayouts[] = {{"EDTStaffMeter", 4, 0, kWhole4, nullptr, nullptr}};
constexpr Field kMeterFields[] = {{"beats", 0, FT::I16}, {"beatDuration", 2, FT::I16}};

std::optional<TagInfo> MeterTags(EXTAG tag) {
    if (tag != TAG_STAFF_METER) return std::nullopt;
    return TagInfo{.tag = tag,
                   .form = KeyForm::Detail,
                   .canonicalSize = 4,
                   .layouts = kMeterLayouts,
                   .fields = kMeterFields,
                   .what = "staff's own meter"};
}

const TagSourceRegistrar kMeterTags{&MeterTags};

// Reads two neighbouring 16-bit values, so the same code serves a staff's own record (offset 0)
// and the measure specification (offset 8).
Meter MeterAt(const Bytes& image, uint16_t offset) {
    return {int(ReadField(image, offset, FT::I16)), int(ReadField(image, uint16_t(offset + 2), FT::I16))};
}

// Finding, storing and erasing all build their key here, so the order staff, then measure, cannot
// differ between them.
RecordKey MeterKey(int staff, int measure) {
    return {uint32_t(staff), uint32_t(measure), 0};
}

} // namespace

// A missing record, a short one and one with a value below 1 all come back as nothing, which is
// what sends MeterOf on to the score's meter.
std::optional<Meter> StaffMeter(int staff, int measure) {
    if (staff < 1 || measure < 1) return std::nullopt;
    const Bytes* image = TheStore().Find(TAG_STAFF_METER, MeterKey(staff, measure));
    if (!image || image->size() < 4) return std::nullopt;
    Meter meter = MeterAt(*image, 0);
    return meter.Valid() ? std::optional<Meter>(meter) : std::nullopt;
}

void SetStaffMeter(int staff, int measure, const std::optional<Meter>& meter) {
    if (staff < 1 || measure < 1) return;
    if (!meter) {
        TheStore().Erase(TAG_STAFF_METER, MeterKey(staff, measure));
        return;
    }
    Bytes image(4, 0);
    WriteField(image, 0, FT::I16, meter->beats);
    WriteField(image, 2, FT::I16, meter->beatDuration);
    TheStore().Put(TAG_STAFF_METER, MeterKey(staff, measure), std::move(image));
}

// The specification is looked up first, so a staff meter left in a measure without one has no
// effect. Staff 0 passes the check here but is turned down by StaffMeter, and so gets the score's
// meter. That meter is returned unchecked; callers test Valid or rely on Duration giving 0.
Meter MeterOf(int staff, int measure) {
    if (measure < 1 || staff < 0) return {};
    const Bytes* spec = TheStore().Find(TAG_MEASURE_SPEC, {uint32_t(measure), 0, 0});
    if (!spec) return {};
    if (std::optional<Meter> own = StaffMeter(staff, measure)) return *own;
    return MeterAt(*spec, 8);
}

// Beats times beat duration: 3 beats of 1024 last 3072. An empty or non-positive meter gives 0
// through Duration.
int32_t MeasureDuration(int staff, int measure) {
    return MeterOf(staff, measure).Duration();
}

} // namespace host::music

extern "C" int32_t FX_GetMeasureDuration(int16_t staff, int16_t measure, uint32_t) {
    HOST_KIT_CALL(FX_GetMeasureDuration);
    return host::music::MeasureDuration(staff, measure);
}
