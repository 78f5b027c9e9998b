// The host's virtual clock and key monitors: timers fire at their due times in order, may remove
// themselves or others while firing, and never run away; monitors see the events they ask for in
// the order installed until one consumes the event.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "people/clock.h"
#include "people/keys.h"
#include "store/kitcalls.h"

namespace clk = host::clock;

namespace {

// One entry of the log that timers and key monitors both append to, so a single comparison with
// the expected vector checks names, values and order together. For a timer `at` is the virtual
// time of firing; for a key monitor it is the key code. The equality is exact, which suits times
// built from steps of 0.5 and 1.
struct Fired {
    std::string name;
    double at;
    bool operator==(const Fired&) const = default;
};
std::vector<Fired> gFired;
// SetUp does not clear this, so a test must assign it before the clock reaches a RemoveOther
// timer.
void* gOther = nullptr;

void Record(void*, void* data) {
    gFired.push_back({static_cast<const char*>(data), clk::Now()});
}
// Counts every entry in the log, not its own firings, so it needs an empty log and no other timer
// running.
void RemoveSelfAtThird(void* timer, void* data) {
    Record(timer, data);
    if (gFired.size() == 3) MacTimer_Remove(timer, FX_VERSION);
}
void RemoveOther(void* timer, void* data) {
    Record(timer, data);
    MacTimer_Remove(gOther, FX_VERSION);
}

struct HostClock : testing::Test {
    void SetUp() override {
        clk::Reset();
        host::keys::Reset();
        gFired.clear();
    }
    // Timers hold pointers to the test's local arrays, which end with the test body, so none may
    // outlive it.
    void TearDown() override { SetUp(); }
};

TEST_F(HostClock, TimersFireAtTheirTimesInOrder) {
    char a[] = "a", b[] = "b", once[] = "once";
    MacTimer_Install(0.0, 1.0, Record, a, FX_VERSION);
    MacTimer_Install(0.5, 1.0, Record, b, FX_VERSION);
    MacTimer_Install(1.0, 0.0, Record, once, FX_VERSION);
    clk::Idle();
    EXPECT_EQ(gFired, (std::vector<Fired>{{"a", 0}}));
    // The five are b at 0.5, a and once at 1, b at 1.5 and a at 2: a timer due exactly at the end
    // still fires. Interval 0 means a single firing, which leaves two timers.
    EXPECT_EQ(clk::Advance(2.0), 5u);
    EXPECT_EQ(gFired,
              (std::vector<Fired>{{"a", 0}, {"b", 0.5}, {"a", 1}, {"once", 1}, {"b", 1.5}, {"a", 2}}));
    EXPECT_DOUBLE_EQ(clk::Now(), 2.0);
    EXPECT_DOUBLE_EQ(MacClock_Now(FX_VERSION), 2.0);
    EXPECT_EQ(clk::TimerCount(), 2u);
}

TEST_F(HostClock, ATimerMayRemoveItselfOrAnotherWhileFiring) {
    char self[] = "self", remover[] = "remover", victim[] = "victim";
    void* t = MacTimer_Install(0.0, 1.0, RemoveSelfAtThird, self, FX_VERSION);
    clk::Advance(10);
    EXPECT_EQ(gFired.size(), 3u);
    EXPECT_EQ(MacTimer_Remove(t, FX_VERSION), 0) << "already gone";

    gFired.clear();
    MacTimer_Install(1.0, 0.0, RemoveOther, remover, FX_VERSION);
    // Due at 11 like the remover but installed after it, so it is removed in the very instant it
    // was to fire.
    gOther = MacTimer_Install(1.0, 1.0, Record, victim, FX_VERSION);
    clk::Advance(5);
    EXPECT_EQ(gFired, (std::vector<Fired>{{"remover", 11}}));
    EXPECT_EQ(clk::TimerCount(), 0u);
}

TEST_F(HostClock, BadTimersAreRefusedAndTinyIntervalsCannotRunAway) {
    char tiny[] = "tiny";
    EXPECT_EQ(MacTimer_Install(0.0, 1.0, nullptr, nullptr, FX_VERSION), nullptr);
    EXPECT_EQ(MacTimer_Install(0.0, std::numeric_limits<double>::infinity(), Record, tiny, FX_VERSION),
              nullptr);
    MacTimer_Install(0.0, 1e-12, Record, tiny, FX_VERSION);
    // Taken literally, the interval would mean about 10^12 firings. The bound fits one per
    // millisecond: one at 0 plus 1000 more.
    EXPECT_LE(clk::Advance(1.0), 1001u);
    EXPECT_EQ(clk::RunUntilQuiet(5.0), 5000u) << "stops at the limit with a timer left";
}

const MacKeyEvent* Pass(const MacKeyEvent* e) {
    gFired.push_back({"pass", double(e->keyCode)});
    return e;
}
const MacKeyEvent* Consume(const MacKeyEvent* e) {
    gFired.push_back({"consume", double(e->keyCode)});
    return nullptr;
}

TEST_F(HostClock, KeyMonitorsSeeWhatTheyAskForUntilOneConsumes) {
    MacKeys_AddMonitor(kMacEventMaskKeys, Pass, FX_VERSION);
    // The mask has one bit per event type, so this monitor sees key-ups but not key-downs.
    void* consumer = MacKeys_AddMonitor(uint64_t(1) << kMacEventKeyUp, Consume, FX_VERSION);
    MacKeys_AddMonitor(kMacEventMaskKeys, Pass, FX_VERSION);
    EXPECT_TRUE(host::keys::Deliver({kMacEventKeyDown, 69, 0, 0}));
    // The first Pass sees the key-up, Consume ends the delivery, and the second Pass never gets
    // it.
    EXPECT_FALSE(host::keys::Deliver({kMacEventKeyUp, 78, 0, 0}));
    EXPECT_TRUE(host::keys::Deliver({1, 5, 0, 0})); // a mouse event: nobody asked
    EXPECT_EQ(gFired, (std::vector<Fired>{{"pass", 69}, {"pass", 69}, {"pass", 78}, {"consume", 78}}));
    EXPECT_EQ(MacKeys_RemoveMonitor(consumer, FX_VERSION), 1);
    EXPECT_EQ(MacKeys_RemoveMonitor(consumer, FX_VERSION), 0);
    EXPECT_TRUE(host::keys::Deliver({kMacEventKeyUp, 78, 0, 0}));
    EXPECT_EQ(MacKeys_AddMonitor(kMacEventMaskKeys, nullptr, FX_VERSION), nullptr);
}

} // namespace
