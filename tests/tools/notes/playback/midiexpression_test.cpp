// The MIDI events of a staff's measure: cleaning a window, putting them into time order and the
// value in force at a point.
#include "midiexpression.h"
#include "midirecords.h"

#include <string>

#include "freshstore.h"

namespace {

// Writes MIDI records into a measure, runs SortBends, CleanBends or FindCurrentValue on them and
// compares the records left over or the value found. Put stores records in the order given, which
// need not be time order, and Records reads them back in stored order. Statuses are hexadecimal in
// the input and decimal in the text: 0xE0 is 224, a pitch bend, and 0xB0 is 176, a controller.
struct MidiExpressionTest : FreshStore {
    static void Put(int measure, std::initializer_list<EDTMidiExpression> records, int staff = 1) {
        // A failed ASSERT_TRUE leaves Put only; the calling test goes on.
        for (const auto& r : records)
            ASSERT_TRUE(AddMidiExpression(staff, measure, r.edu, r.status, r.data1, r.data2));
    }
    // "edu:status/data1/data2" per record, in increment order.
    static std::string Records(int measure, int staff = 1) { return MidiRecords(staff, measure); }
};

TEST_F(MidiExpressionTest, SortKeepsTimeOrderAndDropsRepeatsAndNegativePositions) {
    struct Case {
        const char* what;
        std::initializer_list<EDTMidiExpression> records;
        // A repeat is judged against the record just before it. In the second row 7/51 follows a
        // record for controller 10, so it stays although 7/50 has the same position.
        const char* sorted;
    } const cases[] = {
        {"two bends at one point keep the first",
         {{512, 0xE0, 0, 70}, {100, 0xE0, 0, 64}, {512, 0xE0, 0, 80}},
         "100:224/0/64 512:224/0/70"},
        {"controllers 7 and 10 at one point both stay; a repeated 10 goes, a 7 after the 10 stays",
         {{0, 0xB0, 7, 50}, {0, 0xB0, 10, 60}, {0, 0xB0, 10, 61}, {0, 0xB0, 7, 51}},
         "0:176/7/50 0:176/10/60 0:176/7/51"},
        {"two for controller 7 keep the first", {{9, 0xB0, 7, 1}, {9, 0xB0, 7, 2}}, "9:176/7/1"},
        {"a negative position disappears, position 0 comes first",
         {{300, 0xE0, 0, 64}, {-5, 0xE0, 0, 64}, {0, 0xB0, 7, 64}},
         "0:176/7/64 300:224/0/64"},
        {"the largest position sorts (no threshold overflow)",
         {{0x7FFFFFFF, 0xE0, 0, 64}, {0x7FFFFFFF, 0xE0, 0, 64}, {1, 0xE0, 0, 64}},
         "1:224/0/64 2147483647:224/0/64"},
        {"only negatives: the measure is emptied", {{-1, 0xE0, 0, 64}, {-2, 0xB0, 7, 3}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Put(2, c.records);
        // SortBends and CleanBends take the measure before the staff, while AddMidiExpression and
        // FindCurrentValue take the staff first.
        SortBends(2, 1);
        EXPECT_EQ(Records(2), c.sorted);
    }
}

TEST_F(MidiExpressionTest, CleaningPitchBendsTakesTheBendRangeSetupWithThem) {
    Put(1, {{100, 0xE0, 0, 64},
            {103, 0xB0, 101, 0},
            {105, 0xB0, 100, 0},
            {107, 0xB0, 6, 12},
            {110, 0xB0, 7, 90},
            {200, 0xE0, 0, 70},
            {201, 0xE0, 0, 71}});
    // The range setup, controllers 101, 100 and 6, goes although only bends were asked for;
    // controller 7 at 110 stays.
    EXPECT_TRUE(CleanBends(1, 1, 100, 200, 0xE0, 0)); // both bounds inclusive
    EXPECT_EQ(Records(1), "110:176/7/90 201:224/0/71");
    // The result tells whether anything was removed, and there is no bend from 0 to 99.
    EXPECT_FALSE(CleanBends(1, 1, 0, 99, 0xE0, 0));
    EXPECT_TRUE(CleanBends(1, 1, 0, 1000, 0xB0, 7));
    EXPECT_EQ(Records(1), "201:224/0/71");
    EXPECT_FALSE(CleanBends(5, 1, 0, 1000, 0xE0, 0)); // a measure without records
}

TEST_F(MidiExpressionTest, TheCurrentValueLooksBackThroughEarlierMeasures) {
    Put(1, {{0, 0xB0, 7, 40}, {900, 0xB0, 7, 50}, {0, 0xB0, 10, 99}});
    Put(3, {{600, 0xB0, 7, 70}});
    EXPECT_EQ(FindCurrentValue(1, 3, 700, 0xB0, 7, 64), 70);
    EXPECT_EQ(FindCurrentValue(1, 3, 500, 0xB0, 7, 64), 50); // measure 2 has none, measure 1's last
    // The value 50 at 900 still lies ahead of position 500, so the 40 at 0 applies.
    EXPECT_EQ(FindCurrentValue(1, 1, 500, 0xB0, 7, 64), 40);
    EXPECT_EQ(FindCurrentValue(1, 1, 0, 0xB0, 0, 64), 99); // any controller: the last in order
    // The last argument is returned if nothing matches, as here on staff 2, which has no records.
    EXPECT_EQ(FindCurrentValue(2, 3, 700, 0xB0, 7, 64), 64);
}

} // namespace
