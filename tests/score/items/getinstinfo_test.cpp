// Range statistics of regions of scores written by hand: chords summed over layers, the core range
// around the average, the region's bounds and regions without notes.
#include "getinstinfo.h"

#include "scorefixture.h"
#include "scoretext/scoretext.h"

#include <string>
#include <vector>

namespace {

std::vector<int> Fields(const TRangeInfoRec& r) {
    return {r.largestChord, r.lowest, r.highest, r.coreLow, r.coreHigh, r.sum, r.count, r.average, r.lastTop};
}

struct GetInstInfoTest : ScoreTest {};

TEST_F(GetInstInfoTest, StatisticsOfRegions) {
    // Twenty middle Cs over two measures (then one high C).
    std::string sixteenths;
    for (int i = 0; i < 20; ++i)
        sixteenths += (i == 16 ? "| C4:16 " : "C4:16 ");
    const std::string chords = "music 1 1\n C4+E4+G4:1\nmusic 1 1 layer 2\n C3:1\nmusic 2 1\n D4+F4:1\n"
                               "music 2 2\n C7:1\n";
    struct Case {
        const char* name;
        std::string music;
        int slot1, measure1, slot2, measure2;
        // largest chord, lowest, highest, core low, core high, sum, count, average, last top
        std::vector<int> expected;
    } cases[] = {
        {"rests only", "music 1 1\n r:1\n", 1, 1, 1, 1, {0, 60, 60, 60, 60, 0, 0, 60, 0}},
        {"layers of a staff add up, staves do not", chords, 1, 1, 2, 1, {4, 48, 67, 48, 67, 366, 6, 61, 65}},
        {"slots outside the region are left out", chords, 2, 1, 2, 1, {2, 62, 65, 62, 65, 127, 2, 63, 65}},
        {"a far note stays outside the core range",
         "music 1 1\n" + sixteenths + "C6:16 r:8. r:2\n",
         1,
         1,
         1,
         2,
         {1, 60, 84, 60, 62, 1284, 21, 61, 84}},
        {"exactly 90 per cent near the average widens the range",
         "music 1 1\n C4:8 C4:8 C4:8 C4:8 C4:8 C4:8 C4:8 C4:8 | C4:8 C6:8 r:2.\n",
         1,
         1,
         1,
         2,
         {1, 60, 84, 60, 84, 624, 10, 62, 84}},
    };
    for (Case& c : cases) {
        Reset();
        host::scoretext::ParseError error;
        ASSERT_TRUE(host::scoretext::BuildFromText("staff 1\nstaff 2\nmeasure 1-2\n" + c.music, &error))
            << c.name << ": " << error.Text();
        EREGION region = Region(c.slot1, c.measure1, 0, c.slot2, c.measure2, 4096);
        TRangeInfoRec info;
        info.count = 99; // stale contents are replaced
        GetInstInfo(region, info);
        EXPECT_EQ(Fields(info), c.expected) << c.name;
    }
}

} // namespace
