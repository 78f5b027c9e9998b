// Progress reports: the display opens only for jobs estimated long enough, gets the steps done,
// and the user's cancel stops the job.
#include "fxutilprogress.h"

#include "edits/edits.h"
#include "freshstore.h"
#include "people/clock.h"
#include "people/keystate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The clock and the keys are global to the fake host, so both are reset before and after each
// test. The sink collects the steps in the order in which the display receives them.
struct Progress : FreshStore {
    std::vector<int32_t> shown; // step of every progress call
    void SetUp() override {
        FreshStore::SetUp();
        host::clock::Reset();
        host::keystate::Reset();
        host::SetProgressSink([this](const host::ProgressReport& r) { shown.push_back(r.step); });
    }
    void TearDown() override {
        host::clock::Reset();
        host::keystate::Reset();
        FreshStore::TearDown();
    }
    // Sets an absolute time in ticks of a sixtieth of a second by advancing the clock, which
    // counts seconds, by the difference. At(10) followed by At(20) ends at 20, not 30.
    static void At(uint32_t ticks) { host::clock::Advance(ticks / 60.0 - host::clock::Now()); }
};

TEST_F(Progress, AShortJobGetsNoDisplay) {
    tProgressReport pr;
    FXUtilPRStart(&pr, 10);
    At(10);
    EXPECT_TRUE(FXUtilPRUpdate(&pr, 5)); // before the first check
    EXPECT_EQ(pr.handle, nullptr);
    At(20);
    // 8 of 10 steps took 20 ticks, so the whole job is estimated at 20 * 10 / 8 = 25, which is too
    // short for a display and becomes the time of the next check.
    EXPECT_TRUE(FXUtilPRUpdate(&pr, 8)); // estimate 25 ticks
    EXPECT_EQ(pr.handle, nullptr);
    EXPECT_EQ(pr.nextCheck, 25u);
    FXUtilPREnd(&pr, 0);
    EXPECT_EQ(host::MassEditDepth(), 0);
    EXPECT_TRUE(shown.empty());
}

TEST_F(Progress, ALongJobOpensTheDisplayAndReportsEveryStep) {
    tProgressReport pr;
    FXUtilPRStart(&pr, 10);
    At(20);
    // 2 of 10 steps in 20 ticks give 20 * 10 / 2 = 100, enough to open the display, which also
    // raises the mass-edit depth until the end call.
    EXPECT_TRUE(FXUtilPRUpdate(&pr, 2)); // estimate 100 ticks
    ASSERT_NE(pr.handle, nullptr);
    EXPECT_EQ(host::MassEditDepth(), 1);
    EXPECT_EQ(pr.done, 2);
    // Still returns true, but the step is not recorded: done stays 2.
    EXPECT_TRUE(FXUtilPRUpdate(&pr, 4)); // within two ticks: nothing
    EXPECT_EQ(pr.done, 2);
    At(23);
    EXPECT_TRUE(FXUtilPRUpdate(&pr, 30)); // capped at the total
    EXPECT_EQ(pr.done, 10);
    FXUtilPREnd(&pr, 0);
    EXPECT_EQ(host::MassEditDepth(), 0);
    // One report for step 2 and one for the capped 10. Nothing was left over, so the end call
    // added none.
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(Progress, TheEndReportsWhatIsLeftUnlessCancelled) {
    for (short cancelled : {0, 1}) {
        shown.clear();
        tProgressReport pr;
        FXUtilPRStart(&pr, 10);
        // The clock runs on from the first round, so the time is set relative to now. 3 steps in
        // 30 ticks give an estimate of 100.
        At(MyCurrentTime() + 30);
        ASSERT_TRUE(FXUtilPRUpdate(&pr, 3));
        ASSERT_NE(pr.handle, nullptr);
        FXUtilPREnd(&pr, cancelled);
        EXPECT_EQ(shown.size(), cancelled ? 1u : 2u);
        EXPECT_EQ(host::MassEditDepth(), 0);
    }
}

TEST_F(Progress, CancelStopsTheJob) {
    tProgressReport pr;
    FXUtilPRStart(&pr, 10);
    host::keystate::Press(host::keystate::kKeyCommand);
    host::keystate::Press(host::keystate::kKeyPeriod);
    EXPECT_FALSE(FXUtilPRUpdate(&pr, 1)); // Command-period, whatever the time
    // With the keys released, the next refusal can only come from the display.
    host::keystate::Reset();
    At(20);
    host::CancelAtProgress(1); // the display's cancel button
    EXPECT_FALSE(FXUtilPRUpdate(&pr, 1));
    // The end call is needed after a cancel too, since it brings the mass-edit depth back to 0.
    FXUtilPREnd(&pr, 1);
    EXPECT_EQ(host::MassEditDepth(), 0);
}

TEST_F(Progress, JobSizes) {
    EREGION r{};
    // Both ends count: measures 3 to 7 are 5 and slots 2 to 4 are 3. Together they give 15, the
    // layer flag multiplies by 4 to 60, and no flag at all gives 1.
    r.start.measure = 3;
    r.end.measure = 7;
    r.start.slot = 2;
    r.end.slot = 4;
    struct Case {
        short flags, size;
    };
    for (const Case c :
         {Case{0, 1}, Case{PR_PER_MEASURE, 5}, Case{PR_PER_STAFF, 3}, Case{PR_PER_MEASURE | PR_PER_STAFF, 15},
          Case{PR_PER_LAYER | PR_PER_MEASURE | PR_PER_STAFF, 60}, Case{PR_PER_LAYER, 4}})
        EXPECT_EQ(FXUtilPRCalcJobSize(&r, c.flags), c.size) << c.flags;
}

} // namespace
