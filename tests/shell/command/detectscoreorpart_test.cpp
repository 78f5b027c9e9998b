// Score or part: hosts before 0x0C010000 always show the score; later ones report their part.
#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>

#include "detectscoreorpart.h"
#include "hostyear.h"
#include "fxbinding.h"

namespace {

// The host part that the current case pretends to have; it must be set before detection runs,
// since CurrentPart just hands it back.
int32_t gPart = 0;
int32_t CurrentPart(uint32_t) {
    return gPart;
}
// Replaces one host function with the stub and leaves the other names to dlsym, so they resolve as
// usual.
void* Resolve(const char* name) {
    if (!std::strcmp(name, "FX_GetCurrentPartID")) return reinterpret_cast<void*>(CurrentPart);
    return dlsym(RTLD_DEFAULT, name);
}

struct Case {
    uint32_t version;
    int32_t hostPart;
    int part;
    bool inScore;
};

class DetectScoreOrPartTest : public testing::TestWithParam<Case> {
  protected:
    void SetUp() override { pdk::SetBindingResolver(Resolve); }
    // Detection runs once more with version word 0, which by the first case below gives part 0 and
    // the score, so the last case's part does not leak into later tests.
    void TearDown() override {
        pdk::SetBindingResolver(nullptr);
        HostVersionWord = 0;
        DetectScoreOrPart();
    }
};

TEST_P(DetectScoreOrPartTest, FollowsTheHostFromPartsOn) {
    HostVersionWord = GetParam().version;
    gPart = GetParam().hostPart;
    // No case expects -1, so even an expected 0 has to be written by the call.
    CurrentPartID = -1;
    DetectScoreOrPart();
    EXPECT_EQ(CurrentPartID, GetParam().part);
    EXPECT_EQ(inscore, GetParam().inScore);
    EXPECT_EQ(inpart, !GetParam().inScore);
}

// The second and third words are neighbours and both hosts report part 3, so the version alone
// decides between part 0 and part 3.
INSTANTIATE_TEST_SUITE_P(Hosts, DetectScoreOrPartTest,
                         testing::Values(Case{0, 3, 0, true},           // no version announced
                                         Case{0x0C00FFFF, 3, 0, true},  // before parts
                                         Case{0x0C010000, 3, 3, false}, // a part is shown
                                         Case{0x19000000, 0, 0, true}));

} // namespace
