// Headless windows: controls, titles, origins, stale handles and the screen size.
#include <gtest/gtest.h>

#include "pdk_calls.h"
#include "people/headlesswindow.h"

// PDK_CALLS_PEOPLE applies the macro it is given to its list of calls, so this one turns an item
// (name, int, (int a)) into a C-linkage declaration of that function.
#define DECLARE(name, result, params) extern "C" result name params;
PDK_CALLS_PEOPLE(DECLARE)
#undef DECLARE

namespace w = host::windows;
constexpr uint32_t V = 0x19000000u;

TEST(HeadlessWindows, ControlsLeadToTheirWindowWhoseTitleAndOriginCanBeSet) {
    w::Reset();
    OpaqueCocoaWindow* d = w::CreateDialog({1, 2, 7});
    EXPECT_EQ(FX_GetDlgCntl(d, 3, V), nullptr);
    void* c = FX_GetDlgCntl(d, 7, V);
    ASSERT_NE(c, nullptr);
    void* win = MacWindow_OfControl(c, V);
    ASSERT_EQ(win, w::PlatformOf(d));
    // The spaces at both ends must come back, which shows that the title is not trimmed.
    const uint16_t title[] = {' ', 'A', ' ', 0};
    EXPECT_EQ(MacWindow_SetTitle(win, title, V), 1);
    EXPECT_EQ(w::PlatformOf(d)->title, u" A ");
    EXPECT_EQ(MacWindow_SetFrameOrigin(win, 120, 450, V), 1);
    EXPECT_EQ(MacWindow_Display(win, V), 1);
    double x = 0, y = 0, width = 0, height = 0;
    EXPECT_EQ(MacWindow_GetFrame(win, &x, &y, &width, &height, V), 1);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 450);
    // CreateDialog was given no size and the origin call takes only x and y, so the width is still
    // the one the dialog was created with.
    EXPECT_EQ(width, 400); // the size is kept
    EXPECT_EQ(w::PlatformOf(d)->displays, 1);
    w::Reset();
}

TEST(HeadlessWindows, HandlesThatAreNotLiveAreRefused) {
    w::Reset();
    OpaqueCocoaWindow* bare = w::CreateDialog({1}, false);
    // Control 1 is in the list, yet the lookup fails because the dialog was created with false as
    // its second argument.
    EXPECT_EQ(FX_GetDlgCntl(bare, 1, V), nullptr);
    OpaqueCocoaWindow* d = w::CreateDialog({1});
    // The window handle is fetched while the dialog lives, so that it is stale, not null, once the
    // dialog is destroyed.
    void* win = MacWindow_OfControl(FX_GetDlgCntl(d, 1, V), V);
    w::DestroyDialog(d);
    // The address of a local gives a handle that is neither null nor one the host ever gave out.
    int junk = 0;
    EXPECT_EQ(FX_GetDlgCntl(d, 1, V), nullptr);
    EXPECT_EQ(MacWindow_OfControl(&junk, V), nullptr);
    EXPECT_EQ(MacWindow_SetFrameOrigin(win, 1, 1, V), 0);
    EXPECT_EQ(MacWindow_SetTitle(&junk, nullptr, V), 0);
    EXPECT_EQ(MacWindow_GetFrame(nullptr, nullptr, nullptr, nullptr, nullptr, V), 0);
    w::Reset();
}

TEST(HeadlessWindows, ScreenSize) {
    w::Reset();
    double sw = 0, sh = 0;
    EXPECT_EQ(MacScreen_GetSize(&sw, &sh, V), 1);
    EXPECT_EQ(sw, 1440);
    EXPECT_EQ(sh, 900);
    w::SetScreenSize(800, 600);
    MacScreen_GetSize(&sw, &sh, V);
    EXPECT_EQ(sw, 800);
    w::Reset();
}
