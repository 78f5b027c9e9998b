// The suite's undo-edit depth in front of the host's edit calls.
#include <gtest/gtest.h>

#include "finaleedit.h"
#include "fakekit.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks the depth counter that the suite keeps in front of the host's edit calls. A start raises
// the depth, an end or cancel lowers it, and at depth 0 neither is passed on. Fakes take the place
// of the four host calls and log their names here, so a test can compare the calls that got
// through with the depth that remains. The log and the depth are both global and must be cleared
// together.
std::vector<std::string> gHostCalls;

int32_t FakeStart(const char*, uint32_t) {
    gHostCalls.push_back("start");
    return 7;
}
int32_t FakeStartUtf16(const uint16_t*, uint32_t) {
    gHostCalls.push_back("start16");
    return 7;
}
// Returns 3, which differs from the 1 given at depth 0, so a forwarded end can be told from one
// that was not.
int16_t FakeEnd(uint32_t) {
    gHostCalls.push_back("end");
    return 3;
}
int16_t FakeCancel(uint32_t) {
    gHostCalls.push_back("cancel");
    return 1;
}

class FinaleEditDepthTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gHostCalls.clear();
        FinaleEditDepth = 0;
        kit.Replace("FX_StartFinaleEdit", &FakeStart);
        kit.Replace("FX_StartFinaleEdit_UTF16", &FakeStartUtf16);
        kit.Replace("FX_EndFinaleEdit", &FakeEnd);
        kit.Replace("FX_CancelFinaleEdit", &FakeCancel);
    }
    void TearDown() override { FinaleEditDepth = 0; }
    FakeKit kit;
};

enum Op { Start, Start16, End, Cancel, EndAll };

struct DepthCase {
    const char* name;
    std::vector<Op> ops;
    int depth;
    std::vector<std::string> hostCalls;
};

// In the case with three ends, the depth goes 1, 2, 1, 0 and the last end is dropped, so the host
// sees only two.
TEST_F(FinaleEditDepthTest, StartsAndEndsBalance) {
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
        // A case can leave edits open, as the cancel case ends at depth 1, so the depth is set
        // back before the next one.
        FinaleEditDepth = 0;
        static const uint16_t title16[] = {'T', 0};
        for (Op op : c.ops) {
            switch (op) {
            case Start:
                FX_StartFinaleEdit("T", FX_VERSION);
                break;
            case Start16:
                FX_StartFinaleEdit_UTF16(title16, FX_VERSION);
                break;
            case End:
                FX_EndFinaleEdit(FX_VERSION);
                break;
            case Cancel:
                FX_CancelFinaleEdit(FX_VERSION);
                break;
            case EndAll:
                // Sends one end to the host for each open level: depth 2 logs two, depth 0 none.
                FX_EndAllFinaleEdit();
                break;
            }
        }
        EXPECT_EQ(FinaleEditDepth, c.depth);
        EXPECT_EQ(gHostCalls, c.hostCalls);
    }
}

TEST_F(FinaleEditDepthTest, ResultsComeFromTheHostExceptAtDepthZero) {
    // Nothing is open yet, so the 1 comes from the suite itself. The end after the start reaches
    // the host and returns its 3.
    EXPECT_EQ(FX_EndFinaleEdit(FX_VERSION), 1);
    EXPECT_EQ(FX_StartFinaleEdit("T", FX_VERSION), 7);
    EXPECT_EQ(FX_EndFinaleEdit(FX_VERSION), 3);
}

TEST_F(FinaleEditDepthTest, HostWithoutEditCallsStillBalances) {
    kit.Withdraw("FX_StartFinaleEdit");
    kit.Withdraw("FX_EndFinaleEdit");
    // A call the host lacks gives 0, yet the depth is still raised, so the matching end brings it
    // back to 0.
    EXPECT_EQ(FX_StartFinaleEdit("T", FX_VERSION), 0);
    EXPECT_EQ(FinaleEditDepth, 1);
    EXPECT_EQ(FX_EndFinaleEdit(FX_VERSION), 0);
    EXPECT_EQ(FinaleEditDepth, 0);
}

} // namespace
