// List boxes: rows appended, counted, selected and reset, and misuse warned about.
#include <gtest/gtest.h>

#include "eu16string.h"
#include "fxcalls.h"
#include "listbox.h"
#include "people/dialogs.h"
#include "scriptedalerts.h"

#include <string>
#include <vector>

namespace d = host::dialogs;

namespace {

// A dialog with a list (item 174) of the given rows, a button (item 1) and no item 9.
class ListBoxes : public ::testing::Test {
  protected:
    void SetUp() override {
        d::Reset();
        dlg = host::windows::CreateDialog({1, 174});
        // The rows are in alphabetical order when case is ignored; the closest-match test depends
        // on that order.
        d::MakeList(dlg, 174, {u"Alto", u"bass", u"Cello"});
    }
    void TearDown() override { d::Reset(); }
    std::vector<std::string> Alerts() const {
        std::vector<std::string> texts;
        for (const auto& a : alerts.Transcript()) {
            // Reading the alerts also checks their style, so each test that calls this verifies it
            // in passing.
            EXPECT_EQ(a.style, 48) << a.text;
            texts.push_back(a.text);
        }
        return texts;
    }
    host::windows::ControlState& List() { return *d::Item(dlg, 174); }
    // Playing a pick replaces the previous selection, unlike SelectListItemRange, which adds to
    // it.
    void Select(std::vector<int> rows) { d::Play(dlg, d::PickRows(174, std::move(rows))); }

    ScriptedAlerts alerts;
    OpaqueCocoaWindow* dlg = nullptr;
};

using Strings = std::vector<std::string>;

} // namespace

TEST_F(ListBoxes, RowsAreAppendedCountedAndReset) {
    // The two calls take different overloads, UTF-16 and 8-bit. In Mac OS Roman the byte 9A is ö,
    // so the second must arrive as "Flöte".
    AppendListString(dlg, 174, eu16string("Drum").c_str());
    AppendListString(dlg, 174, "Fl\x9Ate"); // 8-bit text in the application's encoding, Mac OS Roman
    EXPECT_EQ(GetListItemCount(dlg, 174), 5);
    EXPECT_EQ(*List().rows[3], u"Drum");
    EXPECT_EQ(*List().rows[4], u"Flöte");
    EXPECT_TRUE(isValidListBox(dlg, 174));
    ResetListBox(dlg, 174);
    EXPECT_EQ(GetListItemCount(dlg, 174), 0);
    // The single reload comes from the reset; appending rows does not cause one.
    EXPECT_EQ(List().reloads, 1);
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(ListBoxes, MisuseWarnsOnceAndAnswersTheFailureValue) {
    struct Case {
        const char* name;
        int16_t item;
        int answer, failure;
        Strings warnings;
    };
    // The calls run while this array is being initialised, and braced initialisers are evaluated
    // from left to right, so the warnings come in row order. Functions that answer a row index
    // fail with -1 because 0 is a valid row; counts and the one-based MacList_GetSelNum fail with
    // 0.
    const Case cases[] = {
        {"count", 9, GetListItemCount(dlg, 9), 0, {"hCntl is null in GetListItemCount"}},
        {"count of a button", 1, GetListItemCount(dlg, 1), 0, {"wrong type of control"}},
        {"selection count", 9, GetListSelectionCount(dlg, 9), 0, {"hCntl is null in GetListSelectionCount"}},
        {"selected", 9, GetSelectedListItem(dlg, 9), -1, {"hCntl is null in GetSelectedListItem"}},
        {"closest",
         1,
         GetClosestMatchingItem(dlg, 1, 0, -1, eu16string("b").c_str()),
         -1,
         {"wrong type of control"}},
        {"sel num", 9, MacList_GetSelNum(dlg, 9), 0, {"hCntl is null in MacList_GetSelNum"}},
        {"is selected", 9, IsListItemSelected(dlg, 9, 0) ? 1 : 0, 0, {"hCntl is null in IsListItemSelected"}},
    };
    // Each call above warned in turn; the transcript holds their warnings in the same order.
    Strings expected;
    for (const Case& c : cases) {
        EXPECT_EQ(c.answer, c.failure) << c.name;
        // Comparing the whole transcript at the end also catches a call that warned twice or not
        // at all.
        expected.insert(expected.end(), c.warnings.begin(), c.warnings.end());
    }
    EXPECT_EQ(Alerts(), expected);
}

TEST_F(ListBoxes, AppendingToAMissingOrWrongControlShowsWhatWasToBeAppended) {
    EXPECT_FALSE(isValidListBox(dlg, 1)); // no warning
    EXPECT_FALSE(isValidListBox(dlg, 9));
    // For the missing item each call gives two alerts, the warning and then the text that was
    // lost. For the button "Tuba" is not shown at all; the view's class, NSButton, appears after
    // the first warning instead.
    AppendListString(dlg, 9, eu16string(L"Größe").c_str());
    AppendListString(dlg, 9, "Horn");
    AppendListString(dlg, 1, eu16string("Tuba").c_str());
    AppendListString(dlg, 1, "Tuba");
    InitFXList(dlg, 1, nullptr, nullptr);
    // Item 174 is a proper list, so this call is expected to add no warning.
    InitFXList(dlg, 174, nullptr, nullptr);
    EXPECT_EQ(
        Alerts(),
        (Strings{"hCntl is null in AppendListString (eUniChar16*)", "Größe",
                 "hCntl is null in AppendListString (char*)", "Horn", "wrong type of control, need FXList",
                 "NSButton", "wrong type of control, need FXList", "wrong type of control, need FXList"}));
}

TEST_F(ListBoxes, SelectionRangesAndTheWholeList) {
    // After these two calls rows 0 to 2 are selected. Clearing 1 to 5 then leaves only row 0, and
    // the last range, which starts below zero, clears that as well.
    SelectListItemRange(dlg, 174, 1, 2, true);
    SelectListItemRange(dlg, 174, 0, 0, true); // extends the selection
    EXPECT_EQ(GetListSelectionCount(dlg, 174), 3);
    SelectListItemRange(dlg, 174, 2, 1, false); // first above last: nothing
    EXPECT_EQ(MacList_GetSelCount(dlg, 174), 3);
    SelectListItemRange(dlg, 174, 1, 5, false); // rows past the end are no rows
    EXPECT_TRUE(IsListItemSelected(dlg, 174, 0));
    EXPECT_FALSE(IsListItemSelected(dlg, 174, 1));
    EXPECT_FALSE(IsListItemSelected(dlg, 174, 2));
    SelectListItemRange(dlg, 174, -3, 2000000000, false); // a wide range ends at the list's end
    EXPECT_EQ(GetListSelectionCount(dlg, 174), 0);
    SelectEntireList(dlg, 174, true);
    EXPECT_EQ(GetListSelectionCount(dlg, 174), 3);
    SelectEntireList(dlg, 174, false);
    EXPECT_EQ(GetListSelectionCount(dlg, 174), 0);
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(ListBoxes, TheSelectedRowInItsForms) {
    EXPECT_EQ(GetSelectedListItem(dlg, 174), -1);
    EXPECT_EQ(MacList_GetSelNum(dlg, 174), 0);
    AutoScrollListBox(dlg, 174);
    // With nothing selected there is no row to scroll to, so the position keeps its starting
    // value.
    EXPECT_EQ(List().scrolledTo, -1);
    Select({0});
    // MacList_GetSelNum counts from 1, so row 0 answers 1 and 0 is free to mean no selection.
    EXPECT_EQ(MacList_GetSelNum(dlg, 174), 1);
    Select({2});
    EXPECT_EQ(GetSelectedListItem(dlg, 174), 2);
    AutoScrollListBox(dlg, 174);
    EXPECT_EQ(List().scrolledTo, 2);
    EXPECT_TRUE(Alerts().empty());

    // The rows are picked out of order, yet both functions answer with the lowest one.
    Select({2, 0});
    EXPECT_EQ(GetSelectedListItem(dlg, 174), 0); // still the view's answer, after the warning
    EXPECT_EQ(Alerts(), Strings{"GetSelectedListItem() not meant for multi-select list"});
    EXPECT_EQ(MacList_GetSelNum(dlg, 174), 1);
}

TEST_F(ListBoxes, GetSelectionWritesTheSelectedRowsInOrderUpToMax) {
    Select({2, 0, 1});
    struct Case {
        int max, written;
        std::vector<int> rows;
    } cases[] = {{5, 3, {0, 1, 2, -7, -7}}, {2, 2, {0, 1, -7, -7, -7}}, {0, 0, {-7, -7, -7, -7, -7}}};
    for (const Case& c : cases) {
        // The -7 marks entries that were not written: with a maximum of 2 only rows 0 and 1 are
        // stored, and the rest must stay untouched.
        std::vector<int> rows(5, -7);
        EXPECT_EQ(MacList_GetSelection(dlg, 174, rows.data(), c.max), c.written) << c.max;
        EXPECT_EQ(rows, c.rows) << c.max;
    }
    // A null buffer answers 0 even though three rows are selected.
    EXPECT_EQ(MacList_GetSelection(dlg, 174, nullptr, 3), 0);
}

TEST_F(ListBoxes, ClosestMatchIsTheFirstRowTheTextDoesNotFollow) {
    List().rows.insert(List().rows.begin() + 1, std::nullopt); // an entry that is no string
    // The rows and their selection flags are parallel lists and must stay equally long. Nothing is
    // selected here, so it does not matter where the new flag goes.
    List().selected.push_back(false);
    // Rows: Alto, (none), bass, Cello.
    struct Case {
        // The answer is the first row from first to last whose text is equal to or after the given
        // one, ignoring case; a last of -1 means the end of the list. For "b", Alto comes before
        // it, the row without text is passed over and bass matches, giving 2. For "c" up to row 2,
        // Cello lies outside the range, giving -1. A negative first starts at row 0, and one past
        // the end finds nothing.
        const char* text;
        int first, last, row;
    } cases[] = {
        {"b", 0, -1, 2}, {"z", 0, -1, -1}, {"ALTO", 0, -1, 0}, {"alto", 1, -1, 2}, {"c", 0, 2, -1},
        {"c", 0, 3, 3},  {"", 0, -1, 0},   {"BASS", 0, -1, 2}, {"a", -4, 0, 0},    {"a", 9, -1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetClosestMatchingItem(dlg, 174, c.first, c.last, eu16string(c.text).c_str()), c.row)
            << c.text << " " << c.first << ".." << c.last;
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(ListBoxes, IsFXListAsksTheViewsClass) {
    // IsFXList takes the view itself, not a dialog and item number, so the control is looked up
    // first. Null and objects of another kind simply answer false.
    EXPECT_TRUE(IsFXList(FX_GetDlgCntl(dlg, 174, FX_VERSION)));
    EXPECT_FALSE(IsFXList(FX_GetDlgCntl(dlg, 1, FX_VERSION)));
    EXPECT_FALSE(IsFXList(nullptr));
    EXPECT_FALSE(IsFXList(dlg)); // a dialog is no view
}
