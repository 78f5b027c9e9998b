// Region and music-point tests.
#include <gtest/gtest.h>

#include "fakekit.h"
#include "musicpoints.h"

namespace {

// The fields not set here stay zero, so the region names no particular staff; InRegion takes the
// staff as its own argument.
EREGION Region(int16_t m1, int32_t e1, int16_t m2, int32_t e2) {
    EREGION r{};
    r.start.measure = m1;
    r.start.eduPosition = e1;
    r.end.measure = m2;
    r.end.eduPosition = e2;
    return r;
}

// Stands in for the kit's measure durations: a whole note on staff 0, three quarters on staff 2,
// and 0 for the others.
int32_t Durations(int16_t staff, int16_t, uint32_t) {
    return staff == 0 ? 4096 : staff == 2 ? 3072 : 0;
}

TEST(InRegion, MeasuresAndPositions) {
    FakeKit kit;
    kit.Replace("FX_GetMeasureDuration", &Durations);
    // Both ends are inclusive. In the measures between them the position is not looked at, which
    // is why 99999 is inside in measure 3. Positions are scaled to a whole note of 4096 first: on
    // staff 2, 767 * 4096 / 3072 is about 1022, just before the start at 1024.
    const EREGION r = Region(2, 1024, 4, 2048);
    struct Case {
        int measure, edu, staff;
        bool in;
    };
    const Case cases[] =
        {
            {1, 3000, 0, false}, {2, 1023, 0, false}, {2, 1024, 0, true},
            {3, 0, 0, true},     {3, 99999, 0, true}, {4, 2048, 0, true},
            {4, 2049, 0, false}, {5, 0, 0, false},    {4, -50, 0, true}, // negative counts as 0
            {4, 1536, 2, true},                                          // 1536 of 3072 is 2048
            {4, 1537, 2, false}, {2, 768, 2, true},   {2, 767, 2, false},
            {4, 2048, 1, true}, // staff 1's duration is 0: taken as a whole note, no scaling
        };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "measure " << c.measure << " edu " << c.edu << " staff " << c.staff);
        EXPECT_EQ(InRegion(+c.measure, c.edu, r, +c.staff), c.in);
    }
    EXPECT_TRUE(InRegion(3, 500, Region(3, 500, 3, 500), 0));
}

// Together the two fakes take list 3, slot 2 to staff 32 and then to slot 12 of the score. Staff
// 71 gets slot 0, which means it is not found.
int16_t SlotToInst(int16_t slot, uint16_t list, uint32_t) {
    return int16_t(list * 10 + slot);
}
int16_t InstToSlot(int16_t staff, uint16_t, uint32_t) {
    return staff == 71 ? 0 : int16_t(staff - 20);
}

TEST(MusicPoints, TranslationToTheScoreList) {
    FakeKit kit;
    kit.Replace("FX_SlotToInst", &SlotToInst);
    kit.Replace("FX_InstToSlot", &InstToSlot);
    EMUSICPOINT p{3, 2, 5, 100};
    EXPECT_TRUE(TranslateMusicPointToGlobalStaffList(p));
    EXPECT_TRUE(MusicPointsEqual(p, EMUSICPOINT{0, 12, 5, 100}));
    // List 0 is already the score, so the point must pass unchanged; going through the fakes would
    // give 4 - 20 = -16.
    EMUSICPOINT score{0, 4, 1, 0};
    EXPECT_TRUE(TranslateMusicPointToGlobalStaffList(score));
    EXPECT_EQ(+score.slot, 4);

    EREGION r{{7, 1, 1, 0}, {3, 1, 2, 0}}; // the start's staff 71 has no slot in the score
    EXPECT_FALSE(TranslateRegionToGlobalStaffList(r));
    EXPECT_EQ(+r.end.staffList, 3); // the end is left as it was
}

TEST(MusicPoints, ValidPointer) {
    EXPECT_FALSE(ValidPointer(nullptr));
    // The addresses are made up, so ValidPointer has to judge the value alone and must not read
    // through it.
    EXPECT_FALSE(ValidPointer(reinterpret_cast<void*>(uintptr_t(0x5A5A5A5A))));
    EXPECT_TRUE(ValidPointer(reinterpret_cast<void*>(uintptr_t(0x12345678))));
}

} // namespace
