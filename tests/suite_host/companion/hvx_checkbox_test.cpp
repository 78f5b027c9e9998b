// The companion library's check-box toggle against a headless dialog.
#include "hvx_checkbox.h"

#include "people/dialogs.h"
#include "people/headlesswindow.h"

#include <gtest/gtest.h>

namespace {

TEST(HvxCheckbox, TogglesBetweenOffAndOn) {
    host::windows::Reset();
    OpaqueCocoaWindow* dlg = host::windows::CreateDialog({6, 9});
    struct Case {
        int before, after;
    };
    for (const Case c : {Case{0, 1}, Case{1, 0}, Case{5, 0}, Case{-1, 0}}) {
        host::dialogs::Item(dlg, 6)->value = c.before;
        pHVX_ToggleCheckbox(dlg, 6);
        EXPECT_EQ(host::dialogs::Item(dlg, 6)->value, c.after) << c.before;
    }
    EXPECT_EQ(host::dialogs::Item(dlg, 9)->value, 0); // the other item untouched
    pHVX_ToggleCheckbox(dlg, 7);                      // no such item: nothing happens
    pHVX_ToggleCheckbox(nullptr, 6);
    host::windows::Reset();
}

} // namespace
