// Headless dialogs: items, values, list rows, layout and a modal dialog's script.
#include <gtest/gtest.h>

#include "people/dialogs.h"
#include "store/kitcalls.h"

#include <string>
#include <vector>

namespace d = host::dialogs;
// Calls the kit's dialog, control and list functions and compares their answers with the item
// state that the d:: helpers expose. The first tests create a dialog directly from item numbers;
// the later ones define a resource, may queue script steps, and open it through FX_Dialog with
// Recorder::Proc as its procedure. Recorder logs the messages in order and keeps the dialog
// pointer, which lets a test go on working with a modeless dialog after FX_Dialog has returned.
// Resources, scripts and failures are shared state, so the fixture resets them before and after
// each test.
constexpr uint32_t V = 0x19000000u;

namespace {

class Dialogs : public ::testing::Test {
  protected:
    void SetUp() override { d::Reset(); }
    void TearDown() override { d::Reset(); }
};

// The UTF-16 calls take a bare pointer and no length, hence the closing 0. The returned vector
// lives until the end of the full expression, so its data() may be passed straight into a call but
// must not be kept.
std::vector<uint16_t> Units(const std::u16string& s) {
    std::vector<uint16_t> u(s.begin(), s.end());
    u.push_back(0);
    return u;
}

// A dialog procedure that records what it receives and ends the dialog on items 1 and 2.
struct Recorder {
    // One entry per message as message:wparam:lparam; a command from item 1 reads "273:1:1".
    std::vector<std::string> seen;
    // The default 0 matches none of the messages logged in these tests.
    int endOn = 0; // also end on this message number
    OpaqueCocoaWindow* dialog = nullptr;
    static bool Proc(OpaqueCocoaWindow* dialog, unsigned int message, long wparam, long lparam, void* user) {
        // The pointer is the fifth argument of FX_Dialog. The destroy message still goes through
        // it, so the Recorder has to live at least as long as the dialog.
        auto* r = static_cast<Recorder*>(user);
        r->dialog = dialog;
        // Logged before the dialog can be ended below, so the command stands ahead of the destroy
        // message in the log.
        r->seen.push_back(std::to_string(message) + ":" + std::to_string(wparam) + ":" +
                          std::to_string(lparam));
        if ((message == kDlgMsgCommand && (wparam == 1 || wparam == 2)) || message == unsigned(r->endOn))
            FX_EndDialog(dialog, V);
        return true;
    }
};

} // namespace

TEST_F(Dialogs, ItemsKeepTextValueAndFlags) {
    OpaqueCocoaWindow* dlg = host::windows::CreateDialog({1, 5});
    EXPECT_EQ(FX_IsCocoaFXDLG(dlg, V), 1);
    EXPECT_EQ(FX_IsCocoaFXDLG(host::windows::CreateDialog({1}, false), V), 0);
    EXPECT_EQ(FX_IsCocoaFXDLG(nullptr, V), 0);

    // The literal is split because a hex escape takes every hex digit that follows: "\xA7e" would
    // be read as one number instead of the byte A7 and the letter e.
    EXPECT_EQ(FX_SetDlgString(dlg, 5,
                              "Gr\x9A\xA7"
                              "e",
                              V),
              1); // Mac OS Roman
    EXPECT_EQ(d::Item(dlg, 5)->text, u"Größe");
    char buf[8];
    // A size of 4 leaves room for three characters and the closing zero: G, r and the byte 9A.
    // Cutting still counts as success.
    EXPECT_EQ(FX_GetDlgString(dlg, 5, buf, 4, V), 1); // cut to the buffer
    EXPECT_STREQ(buf, "Gr\x9A");
    EXPECT_EQ(FX_SetDlgString_UTF16(dlg, 5, Units(u"Ab").data(), V), 1);
    EXPECT_EQ(FX_GetDlgString(dlg, 5, buf, sizeof buf, V), 1);
    EXPECT_STREQ(buf, "Ab");

    EXPECT_EQ(FX_SetDlgItemVal(dlg, 1, 1, 1, V), 1);
    EXPECT_EQ(FX_GetDlgItemVal(dlg, 1, 1, V), 1);
    EXPECT_EQ(FX_SetDlgCntlVal(dlg, 1, 0, 7, V), 1);
    EXPECT_EQ(FX_GetDlgCntlVal(dlg, 1, 0, 0, V), 7);
    EXPECT_EQ(FX_EnableDlgItem(dlg, 1, 0, V), 1);
    EXPECT_EQ(FX_ShowHideDlgItem(dlg, 5, 0, V), 1);
    EXPECT_FALSE(d::Item(dlg, 1)->enabled);
    EXPECT_FALSE(d::Item(dlg, 5)->shown);

    // A missing item fails every call and writes nothing.
    buf[0] = 'x';
    EXPECT_EQ(FX_GetDlgString(dlg, 9, buf, sizeof buf, V), 0);
    EXPECT_EQ(buf[0], 'x');
    EXPECT_EQ(FX_SetDlgString(dlg, 9, "a", V), 0);
    EXPECT_EQ(FX_SetDlgItemVal(dlg, 9, 1, 1, V), 0);
    EXPECT_EQ(FX_GetDlgItemVal(dlg, 9, 1, V), 0);
    EXPECT_EQ(FX_EnableDlgItem(nullptr, 1, 1, V), 0);
    // Item 5 exists, but a buffer of size 0 cannot even take the closing zero, so the call fails.
    EXPECT_EQ(FX_GetDlgString(dlg, 5, buf, 0, V), 0);
}

TEST_F(Dialogs, UserValuesAreTheItemsTextAsANumber) {
    OpaqueCocoaWindow* dlg = host::windows::CreateDialog({4});
    EXPECT_EQ(FX_SetDlgItemUser(dlg, 4, 1, 2.5, V), 1);
    EXPECT_EQ(d::Item(dlg, 4)->text, u"2.5");
    struct Case {
        std::u16string text;
        bool ok;
        double value;
    } cases[] = {{u"12", true, 12},  {u" -0.25 ", true, -0.25}, {u"", false, 0},
                 {u"3cm", false, 0}, {u"abc", false, 0},        {u"1e999", false, 0}};
    // Blanks around a number are accepted, while no digits, trailing letters and a value too large
    // for a double are refused.
    for (const Case& c : cases) {
        d::Item(dlg, 4)->text = c.text;
        // 99 is none of the expected values, so a failed call that wrote a 0 would be noticed.
        double v = 99;
        EXPECT_EQ(FX_GetDlgItemUser(dlg, 4, 1, &v, V), c.ok ? 1 : 0);
        EXPECT_EQ(v, c.ok ? c.value : 99);
    }
    EXPECT_EQ(FX_GetDlgItemUser(dlg, 4, 1, nullptr, V), 0);
}

TEST_F(Dialogs, ListViewRowsAndSelection) {
    OpaqueCocoaWindow* dlg = host::windows::CreateDialog({174, 1});
    d::MakeList(dlg, 174, {u"Alto", u"bass", u"Cello"});
    void* list = FX_GetDlgCntl(dlg, 174, V);
    // Room for "FXL" and the closing zero. The result 6 is the full length of "FXList", not the
    // number of characters copied, so a caller can tell that the name was cut.
    char cls[4];
    EXPECT_EQ(MacView_ClassName(list, cls, sizeof cls, V), 6);
    EXPECT_STREQ(cls, "FXL");
    EXPECT_EQ(MacListView_Append(list, Units(u"Drum").data(), V), 1);
    EXPECT_EQ(MacListView_Count(list, V), 4);
    // The size counts UTF-16 units: two letters and the zero fit, while the result 4 is the whole
    // length of "Drum".
    uint16_t row[3];
    EXPECT_EQ(MacListView_RowText(list, 3, row, 3, V), 4);
    EXPECT_EQ(std::u16string(row, row + 2), u"Dr");
    EXPECT_EQ(row[2], 0);
    // With four rows the last index is 3. The answer -1 stays distinct from 0, the length of an
    // empty row.
    EXPECT_EQ(MacListView_RowText(list, 4, row, 3, V), -1);
    EXPECT_EQ(MacListView_RowText(list, -1, row, 3, V), -1);

    EXPECT_EQ(MacListView_SelectedRow(list, V), -1);
    // Both ends of the range count: 2 to 9 selects rows 2 and 3 of the four. The argument 1 adds
    // to the selection, so row 0 on the next line makes three.
    MacListView_SelectRows(list, 2, 9, 1, V); // rows past the end are ignored
    MacListView_SelectRows(list, 0, 0, 1, V);
    EXPECT_EQ(MacListView_SelectedCount(list, V), 3);
    EXPECT_EQ(MacListView_SelectedRow(list, V), 0); // selected last
    MacListView_DeselectRow(list, 0, V);
    EXPECT_EQ(MacListView_SelectedRow(list, V), 2); // then the first still selected
    MacListView_SelectRows(list, 1, 1, 0, V);       // replacing
    EXPECT_EQ(MacListView_SelectedCount(list, V), 1);
    EXPECT_EQ(MacListView_IsSelected(list, 1, V), 1);
    EXPECT_EQ(MacListView_IsSelected(list, 7, V), 0);
    // The range must be clipped to rows 0 to 3 before it is walked. A loop that runs while an int
    // index is <= 2147483647 has no end, as that is the largest int.
    MacListView_SelectRows(list, -5, 2147483647, 1, V);
    EXPECT_EQ(MacListView_SelectedCount(list, V), 4);
    MacListView_DeselectAll(list, V);
    EXPECT_EQ(MacListView_SelectedCount(list, V), 0);
    EXPECT_EQ(MacListView_ScrollToRow(list, 2, V), 1);
    EXPECT_EQ(d::Item(dlg, 174)->scrolledTo, 2);
    EXPECT_EQ(MacListView_RemoveAll(list, V), 1);
    EXPECT_EQ(MacListView_Count(list, V), 0);

    // A control that is no list view answers no list call.
    void* button = FX_GetDlgCntl(dlg, 1, V);
    EXPECT_EQ(MacListView_Append(button, Units(u"x").data(), V), 0);
    EXPECT_EQ(MacListView_SelectedRow(button, V), -1);
    EXPECT_EQ(MacView_ClassName(button, cls, sizeof cls, V), 8);
    EXPECT_EQ(MacListView_Count(nullptr, V), 0);
}

TEST_F(Dialogs, ControlsMoveAndSizeToTheirText) {
    OpaqueCocoaWindow* dlg = host::windows::CreateDialog({3});
    void* c = FX_GetDlgCntl(dlg, 3, V);
    EXPECT_EQ(MacControl_SetTitle(c, Units(u"Yes").data(), V), 1);
    EXPECT_EQ(MacControl_SizeToFit(c, V), 1);
    // Moved after it was sized, so the frame read below shows that neither call undoes the other.
    EXPECT_EQ(MacControl_SetFrameOrigin(c, 10, 20, V), 1);
    double x, y, w, h;
    EXPECT_EQ(MacControl_GetFrame(c, &x, &y, &w, &h, V), 1);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(w, 41);
    EXPECT_EQ(h, 22);
    EXPECT_EQ(MacControl_GetFrame(dlg, &x, &y, &w, &h, V), 0); // a dialog is no control
}

TEST_F(Dialogs, AModalDialogRunsItsScriptAndEndsWhenItsProcedureSaysSo) {
    // Built apart from the list below because its role is set by hand after construction.
    d::ItemSpec edit(5, "NSTextField", u"start");
    edit.role = host::windows::Role::Edit;
    d::DefineResource(500, {{1}, {2}, edit, {174, "FXList", {}}});
    d::Script(500, {d::TypeText(5, u"typed"), d::SetValue(1, 3), d::ClickItem(1), d::ClickItem(2)});
    Recorder r;
    // 0x3001 here and 0x3000 in the modeless tests differ in the lowest bit alone. With it set,
    // the call comes back after the dialog has gone, which is why the log can be checked at once.
    EXPECT_EQ(FX_Dialog(500, &Recorder::Proc, nullptr, 0x3001, &r, V), 1);
    // Opening, then the click on item 1 ends it: the later click is never played; it goes with
    // the destroy message.
    EXPECT_EQ(r.seen, (std::vector<std::string>{"272:0:0", "273:1:1", "2:0:0"}));
    EXPECT_TRUE(d::Failures().empty());
    EXPECT_EQ(d::Opened(), std::vector<int>{500});
    // A click on an item the dialog lacks ends the dialog's own list there: cancelled, never Go.
    r.seen.clear();
    d::Script(500, {d::ClickItem(7), d::ClickItem(1)});
    EXPECT_EQ(FX_Dialog(500, &Recorder::Proc, nullptr, 0x3001, &r, V), 1);
    EXPECT_EQ(r.seen, (std::vector<std::string>{"272:0:0", "273:2:2", "2:0:0"}));
    // Two entries for one mistake: the step that could not be played, and the dialog that was then
    // left open.
    ASSERT_EQ(d::Failures().size(), 2u);
    EXPECT_EQ(d::Failures()[0],
              "dialog 500: the script names item 7, which the dialog lacks; the script stops "
              "there: the step after it is not played");
    EXPECT_EQ(FX_Dialog(501, &Recorder::Proc, nullptr, 0x3001, &r, V), 0); // no such resource
}

TEST_F(Dialogs, AModalDialogTheScriptLeavesOpenIsCancelledAndReported) {
    d::DefineResource(600, {{1}, {2}});
    Recorder r;
    // No step is queued, so nothing would ever end the dialog. Instead of waiting, the call sends
    // the command of item 2, whose handler ends it, and still returns 1.
    EXPECT_EQ(FX_Dialog(600, &Recorder::Proc, nullptr, 0x3001, &r, V), 1);
    EXPECT_EQ(r.seen, (std::vector<std::string>{"272:0:0", "273:2:2", "2:0:0"}));
    ASSERT_EQ(d::Failures().size(), 1u);
    EXPECT_NE(d::Failures()[0].find("dialog 600"), std::string::npos);
}

TEST_F(Dialogs, AModelessDialogStaysOpenUntilItsProcedureEndsIt) {
    d::DefineResource(700, {{1}, {2}, {174, "FXList", {}}});
    Recorder r;
    // The close box arrives as message 274, not as a command from item 1 or 2, so the procedure
    // needs this extra number to end on it.
    r.endOn = kDlgMsgSystemCommand;
    EXPECT_EQ(FX_Dialog(700, &Recorder::Proc, nullptr, 0x3000, &r, V), 1);
    ASSERT_TRUE(d::IsOpen(r.dialog));
    d::MakeList(r.dialog, 174, {u"a", u"b", u"c"});
    // Row 8 does not exist and is dropped, leaving two rows. Row 0 was picked last and so is the
    // selected row, and the whole pick sends a single command, "273:174:174".
    EXPECT_TRUE(d::Play(r.dialog, d::PickRows(174, {2, 0, 8})));
    void* list = FX_GetDlgCntl(r.dialog, 174, V);
    EXPECT_EQ(MacListView_SelectedCount(list, V), 2);
    EXPECT_EQ(MacListView_SelectedRow(list, V), 0);
    FX_EnableDlgItem(r.dialog, 2, 0, V);
    // The proof is in the log below, which has no "273:2:2", and in the one failure that mentions
    // "disabled".
    EXPECT_TRUE(d::Click(r.dialog, 2)); // a disabled item sends nothing, and the script hears of it
    EXPECT_TRUE(d::Play(r.dialog, d::PressCloseBox()));
    EXPECT_EQ(r.seen, (std::vector<std::string>{"272:0:0", "273:174:174", "274:61536:0", "2:0:0"}));
    EXPECT_FALSE(d::IsOpen(r.dialog));
    EXPECT_FALSE(host::windows::IsDialog(r.dialog));
    // The pointer outlives its dialog here; a click through it has to be refused.
    EXPECT_FALSE(d::Click(r.dialog, 1));
    ASSERT_EQ(d::Failures().size(), 1u);
    EXPECT_NE(d::Failures()[0].find("disabled"), std::string::npos);
}

TEST_F(Dialogs, EndingADialogOutsideItsProcedureClosesItAtOnce) {
    d::DefineResource(800, {{1}});
    Recorder r;
    FX_Dialog(800, &Recorder::Proc, nullptr, 0x3000, &r, V);
    // No procedure call is running at this point, so there is no later moment to wait for: the
    // very next line expects the dialog to be gone. A second end then finds nothing and returns 0.
    EXPECT_EQ(FX_EndDialog(r.dialog, V), 1);
    EXPECT_FALSE(host::windows::IsDialog(r.dialog));
    EXPECT_EQ(FX_EndDialog(r.dialog, V), 0);
}
