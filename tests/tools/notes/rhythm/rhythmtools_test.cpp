// The tools that write music over runs of measures, through the engine and dispatch, with a kit call
// the host refuses: a run that cannot write all its music fails and leaves the document as it was.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../../../kernel/dispatchfixture.h"
#include "scoretext/scoretext.h"
#include "store/kitcalls.h"

namespace {

constexpr int kFill = 49, kShift = 57;

struct RhythmTools : DispatchTest {
    void TearDown() override {
        host::RestoreAllCalls();
        DispatchTest::TearDown();
    }
    // Runs the tool's page over the selection with FX_InsertEXENTRY refused; true when the run failed
    // and the document is as it was.
    bool FailsWithoutInserts(int tool, int page, std::vector<std::pair<int, int>> options,
                             EREGION selection) {
        const std::string before = host::scoretext::Dump();
        DataDefaults(Dialog[tool], tool, 1, kernel.data);
        for (auto [item, value] : options)
            kernel.data[item - 1].val = value;
        kernel.page = page;
        EXPECT_TRUE(host::selection::Select(selection));
        EXPECT_EQ(FXHost_Withdraw("FX_InsertEXENTRY", true), 1);
        alerts.Next(1);
        kernel.Engine(tool, 1, 1, true, true);
        host::RestoreAllCalls();
        EXPECT_EQ(host::scoretext::Dump(), before);
        return kernel.routineFailed && host::scoretext::Dump() == before;
    }
    std::string LastAlert() const {
        return alerts.Transcript().empty() ? "" : alerts.Transcript().back().text;
    }
};

// The half note taken from the end cannot go to the start: it would be lost.
TEST_F(RhythmTools, RotateMusicFailsWhenTheMovedEntryCannotBePlaced) {
    Score("staff 1\nmeasure 1-2\nmusic 1 1\n C4:1 | C4:2 D4:2\n");
    EXPECT_TRUE(FailsWithoutInserts(kShift, 6, {{23, 1024}, {26, 1}}, Region(1, 1, 0, 1, 2, 0x7FFFFFFF)));
    EXPECT_NE(LastAlert().find("could not be moved to the start"), std::string::npos) << LastAlert();
}

// The model entry is reused; the pattern's further entries cannot be added, so the measure would
// hold one note of its pattern.
TEST_F(RhythmTools, FillStopsAtAMeasureThatCannotTakeItsPattern) {
    Score("staff 1\nmeasure 1\nmusic 1 1\n C4:4\n");
    EXPECT_TRUE(
        FailsWithoutInserts(kFill, 2, {{9, 12}, {10, 1}, {12, 0}}, Region(1, 1, 0, 1, 1, 0x7FFFFFFF)));
    EXPECT_NE(LastAlert().find("could not be written into measure 1"), std::string::npos) << LastAlert();
}

} // namespace
