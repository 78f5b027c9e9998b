// The suite's undo-edit depth in front of the host's edit calls.
#include <gtest/gtest.h>

#include "hostedit.h"
#include "fakekit.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The calls that reached the host, in order. A call answered by the depth guard alone leaves no
// entry.
std::vector<std::string> gHostCalls;

// The fakes return 7 for a start and 3 for an end, so a result from the host cannot be mistaken
// for the 1 that the guard gives at depth 0.
int32_t FakeStart(const char*, uint32_t) {
    gHostCalls.push_back("start");
    return 7;
}
int32_t FakeStartUtf16(const uint16_t*, uint32_t) {
    gHostCalls.push_back("start16");
    return 7;
}
int16_t FakeEnd(uint32_t) {
    gHostCalls.push_back("end");
    return 3;
}
int16_t FakeCancel(uint32_t) {
    gHostCalls.push_back("cancel");
    return 1;
}

// HostEditDepth is a global of the suite, so it is zeroed on both sides of a test; a leftover
// depth would let an unmatched end through to the host.
class HostEditDepthTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gHostCalls.clear();
        HostEditDepth = 0;
        kit.Replace("FX_StartHostEdit", &FakeStart);
        kit.Replace("FX_StartHostEdit_UTF16", &FakeStartUtf16);
        kit.Replace("FX_EndHostEdit", &FakeEnd);
        kit.Replace("FX_CancelHostEdit", &FakeCancel);
    }
    void TearDown() override { HostEditDepth = 0; }
    FakeKit kit;
};

enum Op { Start, Start16, End, Cancel, EndAll };

// One sequence of operations, with the depth it leaves and the calls the host should have
// received.
struct DepthCase {
    const char* name;
    std::vector<Op> ops;
    int depth;
    std::vector<std::string> hostCalls;
};

// With two starts and three ends the depth runs 1, 2, 1, 0, and the third end finds 0 and stays
// away from the host. A cancel lowers the depth by one like an end, while ending all sends one end
// for each open level.
TEST_F(HostEditDepthTest, StartsAndEndsBalance) {
    const DepthCase cases[] = {
        {"end at depth 0 asks nothing", {End}, 0, {}},
        {"cancel at depth 0 asks nothing", {Cancel}, 0, {}},
        {"two starts three ends", {Start, Start, End, End, End}, 0, {"start", "start", "end", "end"}},
        {"utf16 start counts too", {Start16, End}, 0, {"start16", "end"}},
        {"cancel lowers the depth", {Start, Start, Cancel}, 1, {"start", "start", "cancel"}},
        {"end all at depth 2", {Start, Start16, EndAll}, 0, {"start", "start16", "end", "end"}},
        {"end all at depth 0", {EndAll}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gHostCalls.clear();
        // Needed for each case, since the cancel case leaves a depth of 1 behind.
        HostEditDepth = 0;
        static const uint16_t title16[] = {'T', 0};
        for (Op op : c.ops) {
            switch (op) {
            case Start:
                FX_StartHostEdit("T", FX_VERSION);
                break;
            case Start16:
                FX_StartHostEdit_UTF16(title16, FX_VERSION);
                break;
            case End:
                FX_EndHostEdit(FX_VERSION);
                break;
            case Cancel:
                FX_CancelHostEdit(FX_VERSION);
                break;
            case EndAll:
                FX_EndAllHostEdit();
                break;
            }
        }
        EXPECT_EQ(HostEditDepth, c.depth);
        EXPECT_EQ(gHostCalls, c.hostCalls);
    }
}

TEST_F(HostEditDepthTest, ResultsComeFromTheHostExceptAtDepthZero) {
    // Nothing is open yet, so the 1 is the guard's own answer. After the start below, the same
    // call passes on the host's 3.
    EXPECT_EQ(FX_EndHostEdit(FX_VERSION), 1);
    EXPECT_EQ(FX_StartHostEdit("T", FX_VERSION), 7);
    EXPECT_EQ(FX_EndHostEdit(FX_VERSION), 3);
}

// The depth follows the suite's own calls and not the host's result: a start that returns 0
// because the host lacks the call still raises it to 1, and the matching end still lowers it.
// Otherwise later ends would no longer pair with their starts.
TEST_F(HostEditDepthTest, HostWithoutEditCallsStillBalances) {
    kit.Withdraw("FX_StartHostEdit");
    kit.Withdraw("FX_EndHostEdit");
    EXPECT_EQ(FX_StartHostEdit("T", FX_VERSION), 0);
    EXPECT_EQ(HostEditDepth, 1);
    EXPECT_EQ(FX_EndHostEdit(FX_VERSION), 0);
    EXPECT_EQ(HostEditDepth, 0);
}

} // namespace
