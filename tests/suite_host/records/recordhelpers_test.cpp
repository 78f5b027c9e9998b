// Measure durations, percentages, expression placement and separate placements.
#include "recordhelpers.h"

#include "fakekit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace {

int32_t gDuration = 0;
// Stands in for the host's call and ignores its arguments; the test sets the answer through
// gDuration.
int32_t HostDuration(int16_t, int16_t, uint32_t) {
    return gDuration;
}

TEST(SafeGetMeasureDuration, AWholeNoteWhereTheHostHasNone) {
    FakeKit kit;
    kit.Replace("FX_GetMeasureDuration", &HostDuration);
    struct Case {
        int32_t host, expected;
    } cases[] = {{0, 4096}, {3072, 3072}, {1536, 1536}};
    for (const Case& c : cases) {
        gDuration = c.host;
        EXPECT_EQ(SafeGetMeasureDuration(1, 1), c.expected);
    }
    // gDuration still holds 1536 from the last case, so 4096 here cannot come from the fake: it is
    // the fallback when the call is unavailable.
    kit.Withdraw("FX_GetMeasureDuration");
    EXPECT_EQ(SafeGetMeasureDuration(1, 1), 4096);
}

TEST(HandleHorzPercent, HighHalfComesDown) {
    // 0x320000 is 50 * 65536 with an empty low half, so it becomes 50. A low half that is not
    // zero, as in 0x320001, leaves the value alone, and -0x10000 keeps its sign and becomes -1.
    struct Case {
        int v, expected;
    } cases[] = {{0x320000, 50}, {50, 50}, {0, 0}, {0x320001, 0x320001}, {-0x10000, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(HandleHorzPercent(c.v), c.expected) << c.v;
}

// A fake store of 12-byte other records keyed {cmper, inci}, enough for the placement search.
std::map<std::pair<int, int>, EDTSeparatePlacement> gPlacements;
std::vector<std::pair<int, int>> gDeleted;

fxresult LoadPlacement(EXTAG, const EDataID* key, void* buffer, int32_t*, uint32_t) {
    auto it = gPlacements.find({key->other.cmper, key->other.inci});
    if (it == gPlacements.end()) return 0;
    std::memcpy(buffer, &it->second, sizeof it->second);
    return 1;
}

fxresult NextPlacement(EXTAG, EDataID* key, void* buffer, int32_t*, uint32_t) {
    // Finds the first key greater than the given one, by cmper and then inci. After {4, 2} comes
    // {5, 0}, so the search has to notice for itself that the cmper has changed.
    auto it = gPlacements.upper_bound({key->other.cmper, key->other.inci});
    if (it == gPlacements.end()) return 0;
    // The found key is written back so that the next call goes on from there.
    key->other.cmper = static_cast<uint16_t>(it->first.first);
    key->other.inci = static_cast<int16_t>(it->first.second);
    std::memcpy(buffer, &it->second, sizeof it->second);
    return 1;
}

// Reports success but leaves the key and buffer untouched, so a search that trusts the result
// alone would never end.
fxresult NextStuck(EXTAG, EDataID*, void*, int32_t*, uint32_t) {
    return 1;
}

fxresult DeletePlacement(EXTAG, const EDataID* key, uint32_t) {
    // Notes the key and leaves gPlacements as it is; tests check the request, not the store.
    gDeleted.push_back({key->other.cmper, key->other.inci});
    return 1;
}

EDTSeparatePlacement Placement(int16_t first, int16_t second) {
    EDTSeparatePlacement p;
    p.first = first;
    p.second = second;
    return p;
}

struct SeparatePlacement : testing::Test {
    FakeKit kit;
    void SetUp() override {
        kit.Replace("FX_LoadEData", &LoadPlacement);
        kit.Replace("FX_NextEData", &NextPlacement);
        kit.Replace("FX_DeleteEData", &DeletePlacement);
        // Neighbours share a number: incis 0 and 1 have the same second, 1 and 2 the same first. A
        // search comparing one of the two would stop at the wrong record.
        gPlacements = {{{4, 0}, Placement(1, 2)},
                       {{4, 1}, Placement(3, 2)},
                       {{4, 2}, Placement(3, 4)},
                       {{5, 0}, Placement(7, 8)}};
        gDeleted.clear();
    }
};

TEST_F(SeparatePlacement, FindsThePairWithinItsCmper) {
    struct Case {
        int cmper, first, second, inci;
    } cases[] = {
        {4, 1, 2, 0},  {4, 3, 4, 2}, {4, 3, 2, 1}, {4, 7, 8, -1}, // only under the next cmper
        {4, 2, 1, -1},                                            // first and second are not swapped
        {9, 1, 2, -1},                                            // no records at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cmper << ": " << c.first << "," << c.second);
        EDTSeparatePlacement rec;
        // The function takes second before first, the reverse of the order in the cases.
        EXPECT_EQ(LoadSeparatePlacement(c.cmper, rec, c.second, c.first, false), c.inci);
        if (c.inci >= 0) {
            EXPECT_EQ(rec.first, c.first);
            EXPECT_EQ(rec.second, c.second);
        }
    }
    EXPECT_TRUE(gDeleted.empty());
}

TEST_F(SeparatePlacement, DeleteMatchingRemovesTheRecordFound) {
    EDTSeparatePlacement rec;
    // Second is 4 and first is 3, which is the record at inci 2. Its inci is still returned when
    // the record is deleted.
    EXPECT_EQ(LoadSeparatePlacement(4, rec, 4, 3, true), 2);
    EXPECT_EQ(gDeleted, (std::vector<std::pair<int, int>>{{4, 2}}));
}

TEST_F(SeparatePlacement, AHostThatDoesNotMoveOnEndsTheSearch) {
    // Replaces the fake that SetUp installed. No record of cmper 4 holds 9 and 9, so the search
    // must ask for a next record and has to give up when the key stays the same.
    kit.Replace("FX_NextEData", &NextStuck);
    EDTSeparatePlacement rec;
    EXPECT_EQ(LoadSeparatePlacement(4, rec, 9, 9, false), -1);
}

} // namespace
