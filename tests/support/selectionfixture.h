// For tests of what a tool hands back to the host: three staves and six measures in the score, no
// selection, an empty host-command log and queue.
#pragma once
#include <cstring>

#include "../score/scorefixture.h"
#include "commandqueue.h"
#include "commands/hostcommands.h"
#include "doc/selection.h"

struct HostSelection : ScoreTest {
    void SetUp() override {
        ScoreTest::SetUp();
        host::commands::Reset();
        host::selection::Clear();
        fixture::PutList(0, {{1, 0}, {2, -288}, {3, -576}});
        fixture::PutMeasures(6);
        ClearSimulationQueue();
    }
    void TearDown() override {
        ClearSimulationQueue();
        host::selection::Clear();
        ScoreTest::TearDown();
    }
    static bool Same(const EREGION& a, const EREGION& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
};
