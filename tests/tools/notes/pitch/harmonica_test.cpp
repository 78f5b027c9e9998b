// The accordion's buttons for a note and the smoothest choice among them.
#include <gtest/gtest.h>

#include "harmonica.h"

namespace {

TEST(HarmonicaCandidates, FollowThePushAndPullRows) {
    struct Case {
        int step, alteration;
        bool pull;
        std::vector<std::pair<int, int>> buttons;
    } const cases[] = {
        {0, 0, false, {{-2, 0}, {3, 2}}}, // C4 pushed
        {1, 0, false, {{1, 0}}},          // D4
        {6, -1, false, {{4, 0}}},         // Bb4
        {0, 1, false, {}},                // C#4 has no button
        {0, 0, true, {{1, 0}, {6, 0}}},   // C4 pulled
        {6, -1, true, {{3, 2}}},          // Bb4 pulled
        {14, 0, false, {{11, 2}}},        // C6: above the push row's second C
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> got;
        for (const THarmonicaCandidate& b : HarmonicaCandidates(c.step, c.alteration, c.pull))
            got.emplace_back(b.position, b.marker);
        EXPECT_EQ(got, c.buttons) << c.step << " " << c.alteration << (c.pull ? " pull" : " push");
    }
}

TEST(HarmonicaChoice, KeepsTheChordClose) {
    using C = THarmonicaCandidate;
    // C E G pushed: the first buttons lie two apart; C's second one would be three away and marked.
    EXPECT_EQ(HarmonicaChoice({{C{-2, 0}, C{3, 2}}, {C{0, 0}}, {C{2, 0}}}), 0);
    // A neighbour one step away costs 3, two steps 2: the wider spacing wins.
    EXPECT_EQ(HarmonicaChoice({{C{0, 0}}, {C{1, 0}, C{2, 0}}}), 2);
    // Equal scores keep the lower combination; a note without buttons leaves the first ones.
    EXPECT_EQ(HarmonicaChoice({{C{0, 0}, C{0, 0}}}), 0);
    EXPECT_EQ(HarmonicaChoice({{C{0, 0}, C{5, 0}}, {}}), 0);
}

} // namespace
