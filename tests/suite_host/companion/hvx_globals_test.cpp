// The companion library's settings as callers get them, and its notify-hook registry.
#include "hvx_globals.h"

#include "hvx_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The settings array and the hook list are process-wide, so both are put back after each test; a
// hook test that stops early then leaves nothing registered for the next one.
struct HvxGlobals : testing::Test {
    void SetUp() override { std::fill(std::begin(HalvrenGlobals), std::end(HalvrenGlobals), int16_t(0)); }
    void TearDown() override {
        SetUp();
        NotifyHook_Cleanup();
    }
};

TEST_F(HvxGlobals, ReadersSeeZeroUntilDefaultsAreSet) {
    EXPECT_EQ(pHVX_ULWhenNeeded(), 0);
    EXPECT_EQ(pHVX_NonFocusCollapse(), 0);
    SetGlobalDefaults();
    EXPECT_EQ(pHVX_Allow2ndMonitor(), 0);
    EXPECT_EQ(pHVX_ULWhenNeeded(), 1);
    EXPECT_EQ(pHVX_UserLanguage(), 0);
    EXPECT_EQ(pHVX_ReturnFocusToHost(), 0);
    EXPECT_EQ(pHVX_NonFocusCollapse(), 1);
    HVX_HALVRENGLOBALS g{};
    // The caller states the size before the call, because it decides how many words are copied; 16
    // reaches as far as setting7.
    g.size = 16;
    ASSERT_EQ(pHALVREN_GetGlobals(&g), HVX_OK);
    EXPECT_EQ(+g.setting7, 60);
}

TEST_F(HvxGlobals, CopiesOnlyWhatTheSizeAsksFor) {
    for (int16_t w = 1; w < 8; ++w)
        HalvrenGlobals[w] = w;
    struct Case {
        uint16_t size;
        short result;
        // The size counts bytes and includes the size word itself: 8 bytes are 4 words, so 3
        // settings follow it. A size of 10 is whole words too, yet it is refused and nothing is
        // written.
        int copied; // settings words written
    };
    for (const Case c :
         {Case{8, HVX_OK, 3}, Case{12, HVX_OK, 5}, Case{16, HVX_OK, 7}, Case{10, HVX_WRONG_SIZE, 0}}) {
        int16_t words[8];
        // -1 marks words the call did not touch. The settings hold their own index, 1 to 7, so a
        // copied word can be told from a marker and from a neighbour.
        std::fill(std::begin(words), std::end(words), int16_t(-1));
        std::memcpy(words, &c.size, sizeof c.size);
        ASSERT_EQ(pHALVREN_GetGlobals(reinterpret_cast<HVX_HALVRENGLOBALS*>(words)), c.result) << c.size;
        for (int w = 1; w < 8; ++w)
            EXPECT_EQ(words[w], w <= c.copied ? w : -1) << c.size << " word " << w;
    }
    EXPECT_EQ(pHALVREN_GetGlobals(nullptr), HVX_NULL_POINTER);
}

// The limits 0 to 12 hold on reading as well: 40 passed to the setter reads as 12, and -3 put
// straight into the array reads as 0.
TEST_F(HvxGlobals, LanguageIsClamped) {
    SetUserLanguage(40);
    EXPECT_EQ(pHVX_UserLanguage(), 12);
    HalvrenGlobals[3] = -3; // written past the setter
    EXPECT_EQ(pHVX_UserLanguage(), 0);
}

// Hooks are plain functions that can't capture, so they log here. The hundreds name the hook and
// the rest is the event: 103 is HookA called with event 3.
std::vector<int> calls;
int HookA(int e, int, const void*) {
    calls.push_back(100 + e);
    return 0;
}
int HookB(int e, int, const void*) {
    calls.push_back(200 + e);
    return 0;
}

TEST_F(HvxGlobals, HooksAreAddedOnceCalledInOrderAndRemoved) {
    calls.clear();
    NotifyHook_Init();
    EXPECT_EQ(pHALVREN_SetNotifyHook(nullptr, 1), 0);
    EXPECT_EQ(pHALVREN_SetNotifyHook(HookA, 0), 0); // not listed
    EXPECT_EQ(pHALVREN_SetNotifyHook(HookA, 1), 1);
    EXPECT_EQ(pHALVREN_SetNotifyHook(HookB, 1), 1);
    EXPECT_EQ(pHALVREN_SetNotifyHook(HookA, 1), 1); // already listed
    EXPECT_EQ(NotifyHookArrayElements, 2);
    NotifyHook_SendEvent(HVX_NOTIFYEVENTS(3), 0, nullptr);
    EXPECT_EQ(calls, (std::vector<int>{103, 203}));
    EXPECT_EQ(pHALVREN_SetNotifyHook(HookA, 0), 1);
    NotifyHook_SendEvent(HVX_NOTIFYEVENTS(4), 0, nullptr);
    EXPECT_EQ(calls, (std::vector<int>{103, 203, 204}));
    // Removing the last hook also gives up the array, so the pointer and the count go back to null
    // and 0 together.
    EXPECT_EQ(pHALVREN_SetNotifyHook(HookB, 0), 1);
    EXPECT_EQ(NotifyHookArray, nullptr);
    EXPECT_EQ(NotifyHookArrayElements, 0);
}

} // namespace
