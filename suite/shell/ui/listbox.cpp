// List boxes through the host's list-view calls.
#include "listbox.h"
#include "textencoding.h"

#include "eu16string.h"
#include "fxcalls.h"

#include <string>

namespace {

constexpr int16_t kWarning = 48;

void Warn(const char* text) {
    FX_AlertMessage(nullptr, kWarning, 0, text, FX_VERSION);
}

// Asks twice: with no buffer for the length, then for the text with one byte more for the
// terminator, which the resize drops. A length of 0 or less gives an empty name, which matches no
// class.
std::string ClassName(void* view) {
    const int32_t n = MacView_ClassName(view, nullptr, 0, FX_VERSION);
    if (n <= 0) return {};
    std::string name(size_t(n) + 1, '\0');
    MacView_ClassName(view, name.data(), n + 1, FX_VERSION);
    name.resize(size_t(n));
    return name;
}

// The control when it is a list view; otherwise the warning for `function` and null.
void* ListOr(void* control, const char* function, const char* wrongType = "wrong type of control") {
    // Null is reported with the function's name, a wrong class with the wrongType text. Callers
    // that get null back return their neutral result: 0, false or -1.
    if (!control) {
        Warn((std::string("hCntl is null in ") + function).c_str());
        return nullptr;
    }
    if (!IsFXList(control)) {
        Warn(wrongType);
        return nullptr;
    }
    return control;
}

// The overloads that take a dialog and an item number look the control up here and pass it on
// unchecked; the overloads that take a control do the checking.
void* ControlOf(OpaqueCocoaWindow* dialog, int16_t item) {
    return FX_GetDlgCntl(dialog, item, FX_VERSION);
}

// The row's text; false for a row that holds no string.
bool RowText(void* list, int row, std::u16string& text) {
    // A negative length marks a row without a string, while 0 is a valid empty text. The second
    // call needs room for n + 1 units, of which only the first n are kept.
    const int32_t n = MacListView_RowText(list, row, nullptr, 0, FX_VERSION);
    if (n < 0) return false;
    std::basic_string<uint16_t> units(size_t(n) + 1, 0);
    MacListView_RowText(list, row, units.data(), n + 1, FX_VERSION);
    text.assign(units.begin(), units.begin() + n);
    return true;
}

// A null pointer gives an empty text.
std::u16string TextOf(const unsigned short* text) {
    std::u16string t;
    for (const unsigned short* p = text; p && *p; ++p)
        t += char16_t(*p);
    return t;
}

} // namespace

// The class name must match exactly, so a view of a derived class with another name is turned
// down.
bool IsFXList(void* view) {
    return view && ClassName(view) == "FXList";
}

// Only checks the control and warns; nothing is set up, and the last two arguments are ignored.
void InitFXList(OpaqueCocoaWindow* dialog, int16_t item, void*, void*) {
    ListOr(ControlOf(dialog, item), "InitFXList", "wrong type of control, need FXList");
}

// The silent test: unlike the calls below, it shows no warning for a missing or wrong control.
bool isValidListBox(OpaqueCocoaWindow* dialog, int16_t item) {
    return IsFXList(ControlOf(dialog, item));
}

void ResetListBox(OpaqueCocoaWindow* dialog, int16_t item) {
    ResetListBox(ControlOf(dialog, item));
}
void ResetListBox(void* control) {
    if (void* list = ListOr(control, "ResetListBox")) {
        MacListView_RemoveAll(list, FX_VERSION);
        MacListView_Reload(list, FX_VERSION);
    }
}

void AppendListString(OpaqueCocoaWindow* dialog, int16_t item, const unsigned short* text) {
    AppendListString(ControlOf(dialog, item), text);
}
void AppendListString(void* control, const unsigned short* text) {
    // Built before the checks because the branch for a null control shows the row's text in a
    // second alert, so the text that found no list is still seen.
    const eu16string row(text);
    if (!control) {
        Warn("hCntl is null in AppendListString (eUniChar16*)");
        FX_AlertMessage_UTF16(nullptr, kWarning, 0, row.c_str(), FX_VERSION);
        return;
    }
    if (!IsFXList(control)) {
        Warn("wrong type of control, need FXList");
        Warn(ClassName(control).c_str());
        return;
    }
    MacListView_Append(control, row.c_str(), FX_VERSION);
}

void AppendListString(OpaqueCocoaWindow* dialog, int16_t item, const char* text) {
    AppendListString(ControlOf(dialog, item), text);
}
void AppendListString(void* control, const char* text) {
    if (!control) {
        Warn("hCntl is null in AppendListString (char*)");
        Warn(text ? text : "");
        return;
    }
    if (!IsFXList(control)) {
        Warn("wrong type of control, need FXList");
        return;
    }
    // Converted only here, since the null branch above shows the 8-bit text as it came.
    const eu16string row(text);
    MacListView_Append(control, row.c_str(), FX_VERSION);
}

int GetListItemCount(OpaqueCocoaWindow* dialog, int16_t item) {
    return GetListItemCount(ControlOf(dialog, item));
}
// 0 means an empty list as well as an unusable control; only the warning tells them apart.
int GetListItemCount(void* control) {
    void* list = ListOr(control, "GetListItemCount");
    return list ? MacListView_Count(list, FX_VERSION) : 0;
}

int GetListSelectionCount(OpaqueCocoaWindow* dialog, int16_t item) {
    return GetListSelectionCount(ControlOf(dialog, item));
}
int GetListSelectionCount(void* control) {
    void* list = ListOr(control, "GetListSelectionCount");
    return list ? MacListView_SelectedCount(list, FX_VERSION) : 0;
}

bool IsListItemSelected(OpaqueCocoaWindow* dialog, int16_t item, int row) {
    return IsListItemSelected(ControlOf(dialog, item), row);
}
bool IsListItemSelected(void* control, int row) {
    void* list = ListOr(control, "IsListItemSelected");
    return list && MacListView_IsSelected(list, row, FX_VERSION) != 0;
}

void SelectListItemRange(OpaqueCocoaWindow* dialog, int16_t item, int first, int last, bool select) {
    SelectListItemRange(ControlOf(dialog, item), first, last, select);
}
void SelectListItemRange(void* control, int first, int last, bool select) {
    void* list = ListOr(control, "SelectListItemRange");
    if (!list) return;
    // Selecting hands the whole range to the host in one call, while deselecting goes row by row
    // and so needs the limits below. With first -3 and last 1000 in a list of 5 rows, the loop
    // visits rows 0 to 4.
    if (select) {
        MacListView_SelectRows(list, first, last, 1, FX_VERSION);
        return;
    }
    // Only the rows the list has: a wide range must not make a long walk.
    const int count = MacListView_Count(list, FX_VERSION);
    for (int row = first < 0 ? 0 : first; row <= last && row < count; ++row)
        MacListView_DeselectRow(list, row, FX_VERSION);
}

void SelectEntireList(OpaqueCocoaWindow* dialog, int16_t item, bool select) {
    SelectEntireList(ControlOf(dialog, item), select);
}
void SelectEntireList(void* control, bool select) {
    void* list = ListOr(control, "SelectEntireList");
    if (!list) return;
    if (select)
        MacListView_SelectAll(list, FX_VERSION);
    else
        MacListView_DeselectAll(list, FX_VERSION);
}

int GetSelectedListItem(OpaqueCocoaWindow* dialog, int16_t item) {
    return GetSelectedListItem(ControlOf(dialog, item));
}
int GetSelectedListItem(void* control) {
    void* list = ListOr(control, "GetSelectedListItem");
    if (!list) return -1;
    // The warning does not stop the call: with several rows selected, the caller still gets the
    // one row the host names.
    if (MacListView_SelectedCount(list, FX_VERSION) > 1)
        Warn("GetSelectedListItem() not meant for multi-select list");
    return MacListView_SelectedRow(list, FX_VERSION);
}

void AutoScrollListBox(OpaqueCocoaWindow* dialog, int16_t item) {
    AutoScrollListBox(ControlOf(dialog, item));
}
void AutoScrollListBox(void* control) {
    void* list = ListOr(control, "AutoScrollListBox");
    if (!list) return;
    const int32_t row = MacListView_SelectedRow(list, FX_VERSION);
    // A negative row means that nothing is selected, and the list then stays where it is.
    if (row >= 0) MacListView_ScrollToRow(list, row, FX_VERSION);
}

int GetClosestMatchingItem(OpaqueCocoaWindow* dialog, int16_t item, int first, int last,
                           const unsigned short* text) {
    return GetClosestMatchingItem(ControlOf(dialog, item), first, last, text);
}
// Returns the first row that does not sort before the text, so the rows must be in ascending
// order. With "Alto", "Bass", "Tenor" and the text "Bb", rows 0 and 1 sort before it and the
// result is 2. A negative last searches to the end; -1 means that every row in the range sorts
// before the text.
int GetClosestMatchingItem(void* control, int first, int last, const unsigned short* text) {
    void* list = ListOr(control, "GetClosestMatchingItem");
    if (!list) return -1;
    const std::u16string wanted = TextOf(text);
    const int count = MacListView_Count(list, FX_VERSION);
    std::u16string row;
    for (int r = first < 0 ? 0 : first; r < count && (last < 0 || r <= last); ++r) {
        // A row without a string cannot be compared and is passed over; it does not end the
        // search.
        if (!RowText(list, r, row)) continue;
        if (CompareIgnoringCase(wanted, row) <= 0) return r;
    }
    return -1;
}

int MacList_GetSelNum(OpaqueCocoaWindow* dialog, int16_t item) {
    return MacList_GetSelNum(ControlOf(dialog, item));
}
// Counts rows from 1, so that 0 can mean no selection: a selected top row gives 1, where
// GetSelectedListItem counts from 0. With several rows selected, the topmost wins.
int MacList_GetSelNum(void* control) {
    void* list = ListOr(control, "MacList_GetSelNum");
    if (!list) return 0;
    const int count = MacListView_Count(list, FX_VERSION);
    for (int r = 0; r < count; ++r)
        if (MacListView_IsSelected(list, r, FX_VERSION)) return r + 1;
    return 0;
}

int MacList_GetSelCount(OpaqueCocoaWindow* dialog, int16_t item) {
    return MacList_GetSelCount(ControlOf(dialog, item));
}
int MacList_GetSelCount(void* control) {
    void* list = ListOr(control, "MacList_GetSelCount");
    return list ? MacListView_SelectedCount(list, FX_VERSION) : 0;
}

int MacList_GetSelection(OpaqueCocoaWindow* dialog, int16_t item, int* rows, int max) {
    return MacList_GetSelection(ControlOf(dialog, item), rows, max);
}
// Writes row numbers counted from 0, in ascending order, and rows must have room for max of them.
// With rows 1, 3 and 4 selected and max 2, it writes 1 and 3 and returns 2; a max of 0 or less
// writes nothing.
int MacList_GetSelection(void* control, int* rows, int max) {
    void* list = ListOr(control, "MacList_GetSelection");
    if (!list || !rows) return 0;
    const int count = MacListView_Count(list, FX_VERSION);
    int written = 0;
    for (int r = 0; r < count && written < max; ++r)
        if (MacListView_IsSelected(list, r, FX_VERSION)) rows[written++] = r;
    return written;
}
