// The kit's calls on single controls and on the list view, on the controls of headless dialogs.
#include "people/headlesswindow.h"

#include <algorithm>
#include <cstring>

#include "store/kitcalls.h"

using host::windows::ControlState;

namespace {

// Answers the kit's calls on controls and list views by reading and changing the ControlState
// inside a headless dialog's control. StateOf accepts a live control and ListOf additionally
// demands the list class; both give null otherwise, which the calls turn into 0 or -1. A list
// keeps its rows, a parallel vector of selection flags and the row selected last, and the calls
// below have to keep these three consistent.
ControlState* StateOf(void* control) {
    return host::windows::IsControl(control) ? &static_cast<host::windows::Control*>(control)->state
                                             : nullptr;
}

// A live control of another class is refused as well, so list calls leave buttons and the like
// untouched.
ControlState* ListOf(void* control) {
    ControlState* s = StateOf(control);
    return s && s->className == host::windows::kListClass ? s : nullptr;
}

// The sign is tested first, because a negative row cast to size_t would become a huge index.
bool IsRow(const ControlState& s, int32_t row) {
    return row >= 0 && size_t(row) < s.rows.size();
}

// The caller must have checked the row with IsRow. Deselecting leaves lastSelected alone, so
// MacListView_SelectedRow tests the flag again before relying on it.
void Select(ControlState& s, int32_t row, bool on) {
    // The flags may be fewer than the rows, so they are brought to the same length before
    // indexing.
    s.selected.resize(s.rows.size(), false);
    s.selected[size_t(row)] = on;
    if (on) s.lastSelected = row;
}

} // namespace

extern "C" int32_t MacView_ClassName(void* view, char* buffer, int32_t room, uint32_t) {
    HOST_KIT_CALL(MacView_ClassName);
    ControlState* s = StateOf(view);
    const std::string name = s                                 ? s->className
                             : host::windows::IsTabView(view)  ? std::string("NSTabView")
                             : host::windows::IsTabSheet(view) ? std::string("NSTabViewItem")
                                                               : std::string();
    // An unknown handle or a control without a class name returns 0 and leaves the buffer as it
    // was.
    if (name.empty()) return 0;
    if (buffer && room > 0) {
        // One place is kept for the terminator. With room 4, "NSTabView" is written as "NST" while
        // the result is still the full length 9, so a caller can detect the cut and retry.
        const size_t n = std::min(name.size(), size_t(room) - 1);
        std::memcpy(buffer, name.data(), n);
        buffer[n] = 0;
    }
    return int32_t(name.size());
}

extern "C" fxresult MacControl_GetFrame(void* control, double* x, double* y, double* w, double* h, uint32_t) {
    HOST_KIT_CALL(MacControl_GetFrame);
    ControlState* s = StateOf(control);
    if (!s) return 0;
    if (x) *x = s->x;
    if (y) *y = s->y;
    if (w) *w = s->w;
    if (h) *h = s->h;
    return 1;
}

extern "C" fxresult MacControl_SetFrameOrigin(void* control, double x, double y, uint32_t) {
    HOST_KIT_CALL(MacControl_SetFrameOrigin);
    ControlState* s = StateOf(control);
    if (!s) return 0;
    s->x = x;
    s->y = y;
    return 1;
}

extern "C" fxresult MacControl_SetTitle(void* control, const uint16_t* title, uint32_t) {
    HOST_KIT_CALL(MacControl_SetTitle);
    ControlState* s = StateOf(control);
    if (!s) return 0;
    s->text = host::windows::UnitsText(title);
    return 1;
}

extern "C" fxresult MacControl_SizeToFit(void* control, uint32_t) {
    HOST_KIT_CALL(MacControl_SizeToFit);
    ControlState* s = StateOf(control);
    if (!s) return 0;
    // A fixed estimate replaces font measurement: a text of 4 units becomes 48 wide. The origin
    // stays where it is.
    s->w = 7.0 * double(s->text.size()) + 20;
    s->h = 22;
    return 1;
}

extern "C" int32_t MacListView_Count(void* list, uint32_t) {
    HOST_KIT_CALL(MacListView_Count);
    ControlState* s = ListOf(list);
    return s ? int32_t(s->rows.size()) : 0;
}

extern "C" int32_t MacListView_RowText(void* list, int32_t row, uint16_t* buffer, int32_t room, uint32_t) {
    HOST_KIT_CALL(MacListView_RowText);
    ControlState* s = ListOf(list);
    // An unknown list, a row out of range and a row without a text all give -1, which keeps them
    // apart from an empty text, whose length is 0.
    if (!s || !IsRow(*s, row) || !s->rows[size_t(row)]) return -1;
    const std::u16string& t = *s->rows[size_t(row)];
    if (buffer && room > 0) {
        // As with class names, the copy is cut to fit and terminated, but the full length is
        // returned.
        const size_t n = std::min(t.size(), size_t(room) - 1);
        for (size_t i = 0; i < n; ++i)
            buffer[i] = uint16_t(t[i]);
        buffer[n] = 0;
    }
    return int32_t(t.size());
}

extern "C" fxresult MacListView_RemoveAll(void* list, uint32_t) {
    HOST_KIT_CALL(MacListView_RemoveAll);
    ControlState* s = ListOf(list);
    if (!s) return 0;
    s->rows.clear();
    // Flags and last row are indexes into the removed rows, so they are dropped with them.
    s->selected.clear();
    s->lastSelected = -1;
    return 1;
}

extern "C" fxresult MacListView_Reload(void* list, uint32_t) {
    HOST_KIT_CALL(MacListView_Reload);
    ControlState* s = ListOf(list);
    if (!s) return 0;
    // Nothing is redrawn or reread; the call is only counted.
    ++s->reloads;
    return 1;
}

extern "C" fxresult MacListView_Append(void* list, const uint16_t* text, uint32_t) {
    HOST_KIT_CALL(MacListView_Append);
    ControlState* s = ListOf(list);
    if (!s) return 0;
    s->rows.emplace_back(host::windows::UnitsText(text));
    // The new row starts unselected, and existing selections keep their places.
    s->selected.resize(s->rows.size(), false);
    return 1;
}

extern "C" int32_t MacListView_SelectedCount(void* list, uint32_t) {
    HOST_KIT_CALL(MacListView_SelectedCount);
    ControlState* s = ListOf(list);
    return s ? int32_t(std::count(s->selected.begin(), s->selected.end(), true)) : 0;
}

extern "C" fxresult MacListView_IsSelected(void* list, int32_t row, uint32_t) {
    HOST_KIT_CALL(MacListView_IsSelected);
    ControlState* s = ListOf(list);
    // A row beyond the stored flags counts as unselected.
    return s && IsRow(*s, row) && size_t(row) < s->selected.size() && s->selected[size_t(row)];
}

extern "C" fxresult MacListView_SelectRows(void* list, int32_t first, int32_t last, int16_t extend,
                                           uint32_t) {
    HOST_KIT_CALL(MacListView_SelectRows);
    ControlState* s = ListOf(list);
    if (!s) return 0;
    // Without extend the old selection goes first, even when the range then turns out empty; with
    // it, the range is added to what is selected.
    if (!extend) {
        s->selected.assign(s->rows.size(), false);
        s->lastSelected = -1;
    }
    // Clamped to the rows, so a huge range costs no more than the list.
    const int32_t from = std::max<int32_t>(first, 0);
    // With 5 rows, a range of -3 to 100 becomes 0 to 4. An empty list gives -1 here, so the loop
    // does not run, and neither does it for a reversed range.
    const int32_t to = std::min<int32_t>(last, int32_t(s->rows.size()) - 1);
    for (int32_t r = from; r <= to; ++r)
        Select(*s, r, true);
    return 1;
}

extern "C" fxresult MacListView_DeselectRow(void* list, int32_t row, uint32_t) {
    HOST_KIT_CALL(MacListView_DeselectRow);
    ControlState* s = ListOf(list);
    if (!s || !IsRow(*s, row)) return 0;
    Select(*s, row, false);
    return 1;
}

extern "C" fxresult MacListView_SelectAll(void* list, uint32_t) {
    HOST_KIT_CALL(MacListView_SelectAll);
    ControlState* s = ListOf(list);
    if (!s) return 0;
    // Going through Select leaves the final row as the one selected last.
    for (int32_t r = 0; r < int32_t(s->rows.size()); ++r)
        Select(*s, r, true);
    return 1;
}

extern "C" fxresult MacListView_DeselectAll(void* list, uint32_t) {
    HOST_KIT_CALL(MacListView_DeselectAll);
    ControlState* s = ListOf(list);
    if (!s) return 0;
    s->selected.assign(s->rows.size(), false);
    s->lastSelected = -1;
    return 1;
}

extern "C" int32_t MacListView_SelectedRow(void* list, uint32_t) {
    HOST_KIT_CALL(MacListView_SelectedRow);
    ControlState* s = ListOf(list);
    if (!s) return -1;
    const int32_t last = s->lastSelected;
    // The row selected last wins while it is still selected; otherwise the lowest selected row is
    // returned. After selecting rows 2 to 4 the answer is 4, and after deselecting row 4 it is 2.
    if (IsRow(*s, last) && size_t(last) < s->selected.size() && s->selected[size_t(last)]) return last;
    auto it = std::find(s->selected.begin(), s->selected.end(), true);
    return it == s->selected.end() ? -1 : int32_t(it - s->selected.begin());
}

extern "C" fxresult MacListView_ScrollToRow(void* list, int32_t row, uint32_t) {
    HOST_KIT_CALL(MacListView_ScrollToRow);
    ControlState* s = ListOf(list);
    if (!s || !IsRow(*s, row)) return 0;
    // Only the target row is recorded; no position is computed.
    s->scrolledTo = row;
    return 1;
}

HOST_REQUIRE_KIT_CALLS(kControlCalls, PDK_CALLS_CONTROLS)
