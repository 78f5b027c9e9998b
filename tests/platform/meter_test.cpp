// Measure durations per staff: a staff's own meter, else the score's.
#include "freshstore.h"

#include "music/meter.h"
#include "store/tagregistry.h"

namespace {

using Meters = FreshStore;

std::vector<uint8_t> Words(int16_t a, int16_t b) {
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &a, 2);
    std::memcpy(bytes.data() + 2, &b, 2);
    return bytes;
}

TEST_F(Meters, AStaffAnswersItsOwnDuration) {
    std::vector<uint8_t> spec(30, 0);
    int16_t beats = 4, beat = 1024;
    std::memcpy(spec.data() + 8, &beats, 2);
    std::memcpy(spec.data() + 10, &beat, 2);
    for (uint16_t m = 1; m <= 2; ++m)
        ASSERT_TRUE(SaveBytes(host::TAG_MEASURE_SPEC, OtherKey(m, 0), spec));
    ASSERT_TRUE(SaveBytes(host::music::TAG_STAFF_METER, DetailKey(2, 1, 0), Words(3, 1024)));
    ASSERT_TRUE(SaveBytes(host::music::TAG_STAFF_METER, DetailKey(3, 1, 0), Words(0, 1024)));
    ASSERT_TRUE(SaveBytes(host::music::TAG_STAFF_METER, DetailKey(2, 3, 0), Words(6, 512)));
    struct Case {
        int16_t staff, measure;
        int32_t duration;
    } cases[] = {
        {0, 1, 4096}, // the score's
        {2, 1, 3072}, // its own
        {1, 1, 4096}, // none of its own
        {2, 2, 4096}, // its own meter is for measure 1 only
        {3, 1, 4096}, // a meter of no beats counts as none
        {2, 3, 0},    // no such measure
        {-1, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FX_GetMeasureDuration(c.staff, c.measure, FX_VERSION), c.duration)
            << "staff " << c.staff << " measure " << c.measure;

    host::music::SetStaffMeter(2, 1, std::nullopt);
    EXPECT_EQ(FX_GetMeasureDuration(2, 1, FX_VERSION), 4096);
    host::music::SetStaffMeter(1, 2, host::music::Meter{5, 512});
    EXPECT_EQ(FX_GetMeasureDuration(1, 2, FX_VERSION), 2560);
    EXPECT_EQ(LoadBytes(host::music::TAG_STAFF_METER, DetailKey(1, 2, 0)), Words(5, 512));
}

} // namespace
