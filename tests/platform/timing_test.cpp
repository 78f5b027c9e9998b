// Positions and played durations the host derives from notated durations, tuplets, grace notes and
// voice-2 runs.
#include <gtest/gtest.h>

#include <ostream>

#include <map>
#include <vector>

#include "frames/timing.h"

using host::frames::DerivedDuration;
using host::frames::DeriveTiming;
using host::frames::TupletRatio;

namespace {

// One entry as input. The tuplets are those that start on it; the entries they cover are not
// marked, so the derivation has to find them by duration.
struct Item {
    int16_t duration;
    // Grace entries get a played duration of 0 and leave the position where it was.
    uint32_t flags = 0;
    std::vector<TupletRatio> tuplets = {};
};

struct Case {
    const char* name;
    std::vector<Item> items;
    // Voice-2 entries count from their launcher's start, not its end: after a launcher of 2048 at
    // 0 they stand at 0 and 1024, and the next voice-1 entry at 2048.
    std::vector<int32_t> positions;
    std::vector<int32_t> played;
    // The whole frame's length, in which grace notes and voice 2 add nothing. A negative duration
    // counts as 0, and a tuplet with a zero count is ignored: 512, -5 and 512 give 1024.
    int32_t duration;
};
// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}


// Three of 512 in the time of two, so the span is 1024 and each member would last 341.33.
const TupletRatio kTripletEighths{3, 512, 2, 512};
// Used as the outer tuplet of the nested case, where an inner eighth shrinks twice: 512 x 2/3 x
// 2/3 = 227.56.
const TupletRatio kTripletQuarters{3, 1024, 2, 1024};

class Timing : public testing::TestWithParam<Case> {};

TEST_P(Timing, DerivesPositionsAndPlayedDurations) {
    const Case& c = GetParam();
    std::vector<EXENTRY> entries;
    std::map<int, std::vector<TupletRatio>> tuplets;
    for (const Item& item : c.items) {
        EXENTRY e;
        e.duration = item.duration;
        e.flags = item.flags | (item.tuplets.empty() ? 0 : EF_TUPLET);
        e.elldur = 9999; // stale values the derivation must replace
        e.actdur = 9999;
        // Keyed by the entry's index, which is how the source below looks tuplets up.
        tuplets[int(entries.size())] = item.tuplets;
        entries.push_back(e);
    }
    auto source = [&](const EXENTRY&, int index) { return tuplets[index]; };
    // Asked before DeriveTiming, while the entries still hold 9999, so the total must come from
    // the notated durations.
    EXPECT_EQ(DerivedDuration(entries.data(), int(entries.size()), source), +c.duration);
    DeriveTiming(entries.data(), int(entries.size()), source);
    std::vector<int32_t> positions, played;
    for (const EXENTRY& e : entries) {
        // elldur holds the position and actdur the played duration; both are copied out of the
        // entry before comparing.
        positions.push_back(int32_t(e.elldur));
        played.push_back(int32_t(e.actdur));
    }
    EXPECT_EQ(positions, c.positions);
    EXPECT_EQ(played, c.played);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, Timing,
    testing::Values(
        Case{"plain", {{1024}, {1536}, {512}, {1024}}, {0, 1024, 2560, 3072}, {1024, 1536, 512, 1024}, 4096},
        Case{"grace_takes_no_time",
             {{256, EF_GRACE}, {1024}, {256, EF_GRACE}},
             {0, 0, 1024},
             {0, 1024, 0},
             1024},
        Case{"triplet_rounds_to_its_span",
             {{512, 0, {kTripletEighths}}, {512}, {512}, {1024}},
             {0, 341, 682, 1024},
             {341, 341, 342, 1024},
             2048},
        Case{"nested_triplets",
             {{512, 0, {kTripletQuarters, kTripletEighths}}, {512}, {512}, {1024}, {1024}, {1024}},
             {0, 227, 455, 682, 1365, 2048},
             {227, 228, 227, 683, 683, 1024},
             3072},
        Case{"voice_two_follows_its_launcher",
             {{2048, EF_V2LAUNCH}, {1024, EF_VOICE2}, {1024, EF_VOICE2}, {2048}},
             {0, 0, 1024, 2048},
             {2048, 1024, 1024, 2048},
             4096},
        Case{"tuplet_in_voice_two_leaves_voice_one",
             {{1024, EF_V2LAUNCH},
              {512, EF_VOICE2, {kTripletEighths}},
              {512, EF_VOICE2},
              {512, EF_VOICE2},
              {1024}},
             {0, 0, 341, 682, 1024},
             {1024, 341, 341, 342, 1024},
             2048},
        Case{"broken_tuplet_and_negative_duration_do_not_scale",
             {{512, 0, {{0, 512, 2, 512}}}, {-5}, {512}},
             {0, 512, 512},
             {512, 0, 512},
             1024}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
