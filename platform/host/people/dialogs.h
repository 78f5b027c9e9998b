// Headless dialogs: dialog resources by number (their items), the dialogs the suite opens from
// them with its dialog procedure, and the script that plays the user: set an item's text or
// value, pick list rows, click an item, press the close box. A modal dialog runs its script when
// it opens; one the script leaves open is cancelled (item 2, then closed) and reported. A
// modeless dialog stays open until its procedure ends it; tests drive it with Click and friends.
#pragma once
#include "people/headlesswindow.h"
#include "pdk_dialogs.h"

#include <string>
#include <vector>

namespace host::dialogs {

struct ItemSpec {
    ItemSpec(int item, std::string className = windows::kButtonClass, std::u16string text = {})
        : item(item), className(std::move(className)), text(std::move(text)) {}
    int item;
    std::string className;
    std::u16string text;
};

// The resource's items; a later definition replaces an earlier one.
void DefineResource(int resource, std::vector<ItemSpec> items);

// The control of a dialog's item, or null.
windows::ControlState* Item(OpaqueCocoaWindow* dialog, int item);
// Makes the item a list view with these rows (none selected).
void MakeList(OpaqueCocoaWindow* dialog, int item, std::vector<std::u16string> rows = {});

struct Step {
    enum Kind { SetText, SetValue, PickRows, Click, CloseBox } kind;
    int item = 0;
    std::u16string text;
    int value = 0;
    std::vector<int> rows;
};
inline Step TypeText(int item, std::u16string text) {
    return {Step::SetText, item, std::move(text), 0, {}};
}
inline Step SetValue(int item, int value) {
    return {Step::SetValue, item, {}, value, {}};
}
inline Step PickRows(int item, std::vector<int> rows) {
    return {Step::PickRows, item, {}, 0, std::move(rows)};
}
inline Step ClickItem(int item) {
    return {Step::Click, item, {}, 0, {}};
}
inline Step PressCloseBox() {
    return {Step::CloseBox, 0, {}, 0, {}};
}
// The steps for the next opening of that resource (each opening takes the next list in turn).
void Script(int resource, std::vector<Step> steps);

// Plays one step on a dialog (messages go only to a dialog opened by FX_Dialog that is still
// open); false when there is no such dialog.
bool Play(OpaqueCocoaWindow* dialog, const Step& step);
inline bool Click(OpaqueCocoaWindow* dialog, int item) {
    return Play(dialog, ClickItem(item));
}

// Whether the dialog was opened by FX_Dialog and has not been closed.
bool IsOpen(const OpaqueCocoaWindow* dialog);
// The resources opened so far, in order.
const std::vector<int>& Opened();
// Dialogs cancelled because the script left them open, and script steps that found no item.
const std::vector<std::string>& Failures();
// Forgets resources, scripts, open dialogs and failures (and every headless window).
void Reset();

} // namespace host::dialogs
