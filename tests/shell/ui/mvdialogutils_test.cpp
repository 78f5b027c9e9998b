// The dialog item helpers on managed and unmanaged dialogs, and button layout.
#include <gtest/gtest.h>

#include "eu16string.h"
#include "fxcalls.h"
#include "mvdialogutils.h"
#include "people/dialogs.h"
#include "scriptedalerts.h"

#include <functional>
#include <string>
#include <vector>

namespace d = host::dialogs;

namespace {

// Calls the dialog item helpers on a headless dialog with items 1 and 5, then reads the state of
// the items directly from the host. On a managed dialog the helpers change the items. On an
// unmanaged one each call gives one warning and changes nothing, while the layout helpers pass
// over a missing item or dialog in silence. The dialog is created after the host reset, and the
// alert recorder shows whether a warning was given.
class DialogItems : public ::testing::Test {
  protected:
    void SetUp() override {
        d::Reset();
        dlg = host::windows::CreateDialog({1, 5});
    }
    void TearDown() override { d::Reset(); }
    // Dereferences the lookup at once, so it may be used only for items that exist, here 1 and 5.
    host::windows::ControlState& Item(int item) { return *d::Item(dlg, item); }

    ScriptedAlerts alerts;
    OpaqueCocoaWindow* dlg = nullptr;
};

} // namespace

TEST_F(DialogItems, HelpersChangeTheItemsOfAManagedDialog) {
    // The bytes are Mac OS Roman, 0x9A for ö and 0xA7 for ß. The literal is split because a
    // following e would be read as another hex digit of \xA7.
    MVSetDlgString(dlg, 5,
                   "Gr\x9A\xA7"
                   "e");
    EXPECT_EQ(Item(5).text, u"Größe");
    EXPECT_EQ(GetDlgString(dlg, 5), AnsiString("Gr\x9A\xA7"
                                               "e"));
    char buf[4];
    // Four bytes hold three characters and the closing zero, so the text is cut to "Grö" and the
    // call still reports success.
    EXPECT_TRUE(MVGetDlgString(dlg, 5, buf, sizeof buf));
    EXPECT_STREQ(buf, "Gr\x9A");
    EXPECT_FALSE(MVGetDlgString(dlg, 9, buf, sizeof buf)); // no such item

    MVSetDlgItemVal(dlg, 1, 1, 1);
    EXPECT_EQ(MVGetDlgItemVal(dlg, 1, 1), 1);
    MVEnableDlgItem(dlg, 1, false);
    EXPECT_FALSE(Item(1).enabled);
    MVEnableDlgItem(dlg, 1, true);
    EXPECT_TRUE(Item(1).enabled);
    MVHideDialogItem(dlg, 5);
    EXPECT_FALSE(Item(5).shown);

    MVSetDlgItemUser(dlg, 5, 1, 0.75);
    double v = 0;
    MVGetDlgItemUser(dlg, 5, 1, &v);
    EXPECT_EQ(v, 0.75);
    EXPECT_TRUE(alerts.Transcript().empty());
}

TEST_F(DialogItems, AnUnmanagedDialogGetsAWarningAndNoChange) {
    OpaqueCocoaWindow* bare = host::windows::CreateDialog({1}, false);
    // The buffer and v start with known values, so the checks after the loop can tell that no
    // failed read wrote to them.
    char buf[8] = "keep";
    double v = 3;
    const std::vector<std::function<void()>> calls = {
        [&] { MVEnableDlgItem(bare, 1, false); },
        [&] { MVSetDlgString(bare, 1, "x"); },
        [&] { MVSetDlgItemVal(bare, 1, 1, 1); },
        [&] { MVSetDlgItemUser(bare, 1, 1, 2.0); },
        [&] { MVGetDlgItemUser(bare, 1, 1, &v); },
        [&] { EXPECT_FALSE(MVGetDlgString(bare, 1, buf, sizeof buf)); },
        [&] { EXPECT_EQ(MVGetDlgItemVal(bare, 1, 1), 0); },
        [&] { EXPECT_EQ(GetDlgString(bare, 1), AnsiString()); },
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        // Clears the transcript so that the warning of each call is counted by itself.
        host::alerts::Reset();
        calls[i]();
        ASSERT_EQ(alerts.Transcript().size(), 1u) << i;
        EXPECT_EQ(alerts.Transcript()[0].text, "no MVMacDialogUtils support in 64-bit") << i;
        EXPECT_EQ(alerts.Transcript()[0].style, 48) << i;
    }
    EXPECT_STREQ(buf, "keep");
    EXPECT_EQ(v, 3);
}

TEST_F(DialogItems, ButtonsAreSizedMovedAndRetitled) {
    Item(1).x = 100;
    Item(1).y = 40;
    // The offsets are added to the position and fractions are kept: 100 - 10 = 90 and 40 + 5.5 =
    // 45.5.
    MVMoveButton(dlg, 1, -10, 5.5);
    EXPECT_EQ(Item(1).x, 90);
    EXPECT_EQ(Item(1).y, 45.5);
    MVSetButtonText(dlg, 1, eu16string("Cancel").c_str());
    EXPECT_EQ(Item(1).text, u"Cancel");
    // Setting the text also fits the width, at 7 for each character plus 20: six letters give 62.
    EXPECT_EQ(Item(1).w, 7 * 6 + 20);
    Item(5).text = u"OK";
    MVAutoSizeButton(dlg, 5);
    EXPECT_EQ(Item(5).w, 7 * 2 + 20);
    // No control: nothing happens, and nothing is said.
    MVMoveButton(dlg, 9, 1, 1);
    MVSetButtonText(dlg, 9, eu16string("x").c_str());
    MVAutoSizeButton(nullptr, 1);
    EXPECT_EQ(AdjustDlgItems(dlg, 1, 2, 3), 500);
    LogDialog(dlg);
    EXPECT_TRUE(alerts.Transcript().empty());
}
