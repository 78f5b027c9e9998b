// Meters and measure durations. A measure's meter is the score's (its measure specification 'SOMS':
// +8 beats, +10 beat duration in EDU), unless a staff carries a meter of its own there.
//
// A staff's own meter in one measure is the host's record 'dtTS', detail {staff, measure, inci 0},
// 4 bytes: +0 i16 beats, +2 i16 beat duration (EDU). A staff without one in a measure, or with one
// whose values are below 1, follows the score's meter. The score text writes it with `meter`.
#pragma once
#include <cstdint>
#include <optional>

#include "pdk_types.h"

namespace host::music {

constexpr EXTAG TAG_STAFF_METER = MAKETAG('d', 't', 'T', 'S');

struct Meter {
    int beats = 0, beatDuration = 0;
    bool Valid() const { return beats >= 1 && beatDuration >= 1; }
    int32_t Duration() const { return Valid() ? int32_t(int64_t(beats) * beatDuration) : 0; }
    friend bool operator==(const Meter&, const Meter&) = default;
};

// The staff's own meter in the measure; nothing when it follows the score's.
std::optional<Meter> StaffMeter(int staff, int measure);
// Gives the staff its own meter in the measure, or (nothing) returns it to the score's.
void SetStaffMeter(int staff, int measure, const std::optional<Meter>& meter);

// The meter in force for the staff in the measure: its own, else the score's (invalid without a
// measure specification).
Meter MeterOf(int staff, int measure);

// The EDU the measure lasts on the staff: its own meter, else the score's; staff 0 asks for the
// score's. 0 when the measure has no specification or its meter is not positive.
int32_t MeasureDuration(int staff, int measure);

} // namespace host::music
