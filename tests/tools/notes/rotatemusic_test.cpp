// Rotate music through the engine and dispatch: a run that cannot put the moved music back at the
// region's start fails and leaves the document as it was.
#include <gtest/gtest.h>

#include <string>

#include "../../kernel/dispatchfixture.h"
#include "scoretext/scoretext.h"
#include "store/kitcalls.h"

namespace {

constexpr int kShift = 57;

struct RotateMusic : DispatchTest {
    void TearDown() override {
        host::RestoreAllCalls();
        DispatchTest::TearDown();
    }
};

TEST_F(RotateMusic, AnEntryThatCannotBeInsertedFailsTheRun) {
    Score("staff 1\nmeasure 1-2\nmusic 1 1\n C4:1 | C4:2 D4:2\n");
    const std::string before = host::scoretext::Dump();
    DataDefaults(Dialog[kShift], kShift, 1, kernel.data);
    kernel.data[22].val = 1024; // one half note moves
    kernel.data[25].val = 1;    // one rotation
    kernel.page = 6;
    ASSERT_TRUE(host::selection::Select(Region(1, 1, 0, 1, 2, 0x7FFFFFFF)));
    ASSERT_EQ(FXHost_Withdraw("FX_InsertEXENTRY", true), 1);
    alerts.Next(1);
    kernel.Engine(kShift, 1, 1, true, true);
    host::RestoreAllCalls();
    EXPECT_TRUE(kernel.routineFailed) << "the moved half note would be lost";
    EXPECT_EQ(host::scoretext::Dump(), before);
}

} // namespace
