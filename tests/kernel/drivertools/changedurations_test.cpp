// The playback-length change written into each note's performance data.
#include "changedurations.h"

#include "fxgeneric.h"
#include "pdk_records_details.h"
#include "store/store.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct ChangeDurationsTest : testing::Test {
    void SetUp() override { host::TheStore().Clear(); }
    void TearDown() override { host::TheStore().Clear(); }
};

// Note IDs count from 1, so the note at index k has ID k + 1; the tests rely on this to match
// records with notes.
EXENTRY Chord(uint32_t number, int32_t actual, int notes) {
    EXENTRY e;
    e.entryNumber = number;
    e.actdur = actual;
    e.flags = EF_NOTE;
    for (int k = 0; k < notes; ++k)
        e.notes[e.numNotes++].noteID = uint16_t(k + 1);
    return e;
}

EDTPerformanceData Stored(int entry, int inci) {
    EDTPerformanceData r;
    EXPECT_TRUE(fx_loadentrydetail(TAG_PERFORMANCE_DATA, entry, inci, &r, sizeof r));
    return r;
}

// Reads the 16-bit change at byte 4 of the record, which is hostData[2] and hostData[3], by
// copying bytes so that no alignment is assumed.
int16_t Change(const EDTPerformanceData& r) {
    int16_t v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(&r) + 4, sizeof v);
    return v;
}

TEST_F(ChangeDurationsTest, EveryNoteGetsTheShareOfTheActualDuration) {
    // The change is actual * (percent - 100) / 100, cut towards zero: 1024 at 70 gives -307.2 and
    // is stored as -307, and 3 at 50 gives -1.5 and is stored as -1.
    struct {
        int32_t actual;
        int percent;
        int16_t change;
    } const cases[] = {
        {1024, 100, 0}, {1024, 70, -307},   {1000, 150, 500},         {1000, 0, -1000}, {1000, 33, -670},
        {3, 50, -1},    {30000, 0, -30000}, {2000000000, 150, 32767}, // no overflow on the way; held to the
                                                                      // word's range
    };
    for (const auto& c : cases) {
        // Each case reuses entry number 9, so the records of the case before must go first.
        host::TheStore().Clear();
        EXENTRY e = Chord(9, c.actual, 3);
        EXPECT_TRUE(ChangeDurations(e, c.percent));
        EXPECT_TRUE(e.flags & EF_PERFDATA);
        EXPECT_TRUE(e.flags & EF_NOTE);
        for (int k = 0; k < 3; ++k) {
            const EDTPerformanceData r = Stored(9, k);
            EXPECT_EQ(r.noteID, k + 1);
            EXPECT_EQ(Change(r), c.change) << c.actual << " at " << c.percent << "%, note " << k;
        }
    }
}

TEST_F(ChangeDurationsTest, KeepsTheRestOfAnExistingRecord) {
    EDTPerformanceData old;
    old.noteID = 2;
    std::memset(old.hostData, 0x5A, sizeof old.hostData);
    // The record belongs to note 2 but is stored at index 0, so the change has to find it by note
    // ID and not by position.
    ASSERT_TRUE(fx_saveentrydetail(TAG_PERFORMANCE_DATA, 4, 0, &old, sizeof old));
    EXENTRY e = Chord(4, 1000, 2);
    ChangeDurations(e, 80);
    const EDTPerformanceData r = Stored(4, 1); // note 2's record, now in its note's place
    EXPECT_EQ(r.noteID, 2);
    EXPECT_EQ(Change(r), -200);
    // The key offset (+6) and the second offset (+8) stay as they were.
    const uint8_t kept[] = {r.hostData[0], r.hostData[1], r.hostData[4],
                            r.hostData[5], r.hostData[6], r.hostData[7]};
    for (uint8_t b : kept)
        EXPECT_EQ(b, 0x5A);
}

} // namespace
