// Specification records and the queries on them, on a score written as text.
#include "fxutilspecs.h"

#include "freshstore.h"
#include "scoretext/scoretext.h"

#include <gtest/gtest.h>

namespace {

struct FxUtilSpecs : FreshStore {
    void SetUp() override {
        // The base set-up runs before the score is built, so the records added here are not lost
        // to it.
        FreshStore::SetUp();
        host::scoretext::ParseError error;
        ASSERT_TRUE(host::scoretext::BuildFromText(R"(
staff 1 clef treble
staff 2 clef treble transpose Bb
measure 1-2 time 3/4 key Bb
measure 3 time 6/8 key 2m
music 1 1
  r:2. | C4:2. | r:4. r:4.
music 1 1 layer 2
  r:2. | r:2. | r:4. E4:4.
music 2 1
  r:2. | r:2. | r:4. r:4.
)",
                                                   &error))
            << error.message;
    }
};

TEST_F(FxUtilSpecs, MeasureQueries) {
    short key = 0;
    ASSERT_TRUE(FXUtilGetKeySig(1, &key));
    EXPECT_EQ(key, 0x00FE); // two flats
    ASSERT_TRUE(FXUtilGetKeySig(3, &key));
    // The low byte is the number of sharps and the high byte 1 stands for minor, so key 2m reads
    // 0x0102. In measure 1 the low byte 0xFE is -2 as a signed byte.
    EXPECT_EQ(key, 0x0102);
    tTimeSig t;
    ASSERT_TRUE(FXUtilGetTimeSig(3, &t));
    EXPECT_EQ(t.beats, 6);
    // An eighth is 512, half of a 1024 quarter.
    EXPECT_EQ(t.beatDuration, 512);
    // The score ends at measure 3, so 9 has no record and both queries must return false.
    EXPECT_FALSE(FXUtilGetKeySig(9, &key));
    EXPECT_FALSE(FXUtilGetTimeSig(9, &t));
    EDTMeasureSpec2014 m;
    ASSERT_NE(FXUtilGetMeasureSpec(2, &m), 0);
    m.width = 444;
    ASSERT_NE(FXUtilPutMeasureSpec(2, &m), 0);
    ASSERT_NE(FXUtilGetMeasureSpec(2, &m), 0);
    EXPECT_EQ(m.width, 444);
}

TEST_F(FxUtilSpecs, StaffQueries) {
    short word = 0;
    ASSERT_TRUE(FXUtilGetStaffTrans(2, &word));
    EXPECT_NE(word, 0);
    ASSERT_TRUE(FXUtilGetStaffTrans(1, &word));
    // A word of 0 is a valid answer for a staff that does not transpose. Only the return value
    // tells it from a missing staff such as 5.
    EXPECT_EQ(word, 0);
    EXPECT_FALSE(FXUtilGetStaffTrans(5, &word));
    EDTStaffSpec2003 old;
    ASSERT_NE(FXUtilGetStaffSpec(2, &old), 0);
    EDTStaffSpec2014 now;
    ASSERT_NE(FXUtilGetStaffSpec(2, &now), 0);
    // The older and newer record layouts must agree on the same staff.
    EXPECT_EQ(old.transposition, now.transposition);
    EXPECT_EQ(FXUtilCountIUSlots(0), 2);
    EXPECT_EQ(FXUtilCountIUSlots(77), 0);
}

TEST_F(FxUtilSpecs, EmptyMeasuresHoldOnlyRests) {
    struct Case {
        short slot, measure;
        bool empty;
    };
    // Slot 1 in measure 3 has only rests in its first layer but E4 in layer 2, so every layer
    // counts. Slot 5 does not exist and is reported as empty.
    for (const Case c :
         {Case{1, 1, true}, Case{1, 2, false}, Case{1, 3, false}, Case{2, 3, true}, Case{5, 1, true}})
        EXPECT_EQ(FXUtilIsEmptyMeasure(0, c.slot, c.measure), c.empty) << c.slot << "/" << c.measure;
}

} // namespace
