// Headless dialogs: dialog resources by number (their items, tab sheets, labels and radio
// groups), the dialogs the suite opens from them with its dialog procedure, their timers on the
// host's clock, and the script that plays the user: set an item, click, pick a radio choice, pick a
// tab, pick list rows, wait for timer ticks, choose a file, press the close box.
//
// Steps come from one queue shared by all dialogs: a modal dialog plays them when it opens until
// it ends, the innermost open dialog first; one the script leaves open is cancelled (item 2, then
// closed) and reported. A step that fails ends the script: nothing after it is played, so the
// dialog is cancelled rather than pressed on. A modeless dialog stays open after FX_Dialog returns; the steps
// left go to it when the host idles (PlayScript), and FinishScript cancels whatever the script left open. A
// dialog that goes away gets the destroy message once, however it ended.
#pragma once
#include "people/dialogresource.h"
#include "people/headlesswindow.h"
#include "pdk_dialogs.h"
#include "pdk_types.h"

#include <optional>
#include <string>
#include <vector>

namespace host::dialogs {

// The resource's items; a later definition replaces an earlier one and wins over the bundle's.
void DefineResource(int resource, std::vector<ItemSpec> items);
void SetResource(int resource, Resource resource_);
// Resources not defined here are read from <folder>/<number>.nib: the folder set, else the
// Resources folder of the bundle of the plug-in the loader opened, else that of the plug-in path
// (loader::ResourcesFolder of loader::PluginPath).
void SetResourceFolder(std::string folder);
void SetPluginResourceFolder(std::string folder);
std::string ResourceFolder();

// The control of a dialog's item, or null.
windows::ControlState* Item(OpaqueCocoaWindow* dialog, int item);
// Makes the item a list view with these rows (none selected).
void MakeList(OpaqueCocoaWindow* dialog, int item, std::vector<std::u16string> rows = {});

// One thing the user does. An item is named by number, or by `label`: the text it shows (a label
// stands for the item it names, a radio group's title for its group; Go, OK, Cancel, Close,
// Defaults, More and About also name items 1 to 5).
struct Step {
    enum Kind {
        SetText,  // an edit's text; for a check box "on"/"off", a radio group its choice, a list its rows
        SetValue, // the item's value, no message
        PickRows, // the list's rows (from 0; `text` rows by their texts, one per line), then a click into it
        Click,    // a button; a check box toggles, a radio button is chosen
        CloseBox,
        Tab,     // the sheet `value` (from 1) or the one labelled `label`
        Wait,    // `value` timer ticks of the host's clock
        File,    // `text` is the file the next file dialog chooses (empty: the user cancels)
        Region,  // `region` becomes the selection (the dialog is inactive meanwhile)
        Show,    // the dialog as it is now goes to Shown()
        Front,   // the other open document comes to the front (the dialog stays open)
        Stepper, // a stepper one up (`value` 1), one down (-1), or to `text`'s number; kDlgMsgStepper
        Scroll,  // a scroll bar to `value`, then a click on it
    } kind;
    int item = 0;
    std::u16string text;
    int value = 0;
    std::vector<int> rows;
    std::u16string label;
    EREGION region{};   // an end slot of 0: the last staff of the document when the step is played
    std::string source; // "step 2 (press Go)" for a step of a script's text, for its reports
};
inline Step TypeText(int item, std::u16string text) {
    return {Step::SetText, item, std::move(text), 0, {}, {}, {}, {}};
}
inline Step SetValue(int item, int value) {
    return {Step::SetValue, item, {}, value, {}, {}, {}, {}};
}
inline Step PickRows(int item, std::vector<int> rows) {
    return {Step::PickRows, item, {}, 0, std::move(rows), {}, {}, {}};
}
inline Step ClickItem(int item) {
    return {Step::Click, item, {}, 0, {}, {}, {}, {}};
}
inline Step PressCloseBox() {
    return {Step::CloseBox, 0, {}, 0, {}, {}, {}, {}};
}
// The steps for the next opening of that resource (each opening takes the next list in turn);
// such a list wins over the shared queue.
void Script(int resource, std::vector<Step> steps);

// The shared queue: these steps, after those still queued.
void QueueSteps(std::vector<Step> steps);
// Parses a dialog script and queues its steps; false with the reason (nothing queued).
//   set ITEM=VALUE   click ITEM   press ITEM   check ITEM[=on|off]   pick ITEM=CHOICE
//   tab N|'name'   rows N,N...|'text',...|none   wait N   file 'path'   close   show
//   region MEASURES [STAVES]  (as 1-4 2-3: measures 1 to 4 of staves 2 to 3; staves default to all)
//   front  (the other open document comes to the front; see SetFrontSwitch)
//   step ITEM up|down|=N  (a stepper)   scroll ITEM=N  (a scroll bar)
// ITEM is a number or a 'quoted' label (a quote inside is doubled); VALUE and CHOICE are quoted or
// bare up to the next ';'. Steps are separated by ';' or new lines.
bool SetScript(const std::string& text, std::string& error);
bool ParseScript(const std::string& text, std::vector<Step>& steps, std::string& error);
size_t PendingSteps();
// Plays queued steps on the innermost open dialog while both are left.
void PlayScript();
// PlayScript, then cancels every dialog still open (reported) and reports steps no dialog took.
void FinishScript();
// Cancels a dialog nobody answers, and reports it: its Cancel button (item 2) where the dialog shows
// one, else the dialog just ends.
void CancelLeftOpen(OpaqueCocoaWindow* dialog);
// Ends every open dialog (a document closed under it, a plug-in shutting down), with its destroy.
void CloseAll();

// Plays one step on a dialog (messages go only to a dialog opened by FX_Dialog that is still
// open); false when there is no such dialog. A step the dialog cannot take is reported (Failures)
// and ends the script: every step still queued or scripted is dropped, unplayed.
bool Play(OpaqueCocoaWindow* dialog, const Step& step);
inline bool Click(OpaqueCocoaWindow* dialog, int item) {
    return Play(dialog, ClickItem(item));
}
// Sends the dialog's procedure a message as the host would; false when it did not handle it.
bool Send(OpaqueCocoaWindow* dialog, unsigned int message, long wparam, long lparam);
// Fires `ticks` timer ticks of the host's clock (fewer when no timer is left).
void WaitTicks(int ticks);

// What a `front` step does: brings the other open document to the front, false with the reason
// when it cannot; null (the default) when only one document is open.
using FrontSwitch = bool (*)(std::string& error);
void SetFrontSwitch(FrontSwitch bringToFront);

// Files the user chooses in file dialogs, in order (an empty path cancels one).
void AnswerFileToOpen(std::string path);

// The dialog as the user sees it: title, tabs, then every item in order with its role, text or
// value, the item a label names, and its state; items on sheets are listed under their sheet.
std::string PrintDialog(OpaqueCocoaWindow* dialog);
// Print every dialog when it has opened (and at each show step) into Shown().
void ShowDialogs(bool on);
const std::vector<std::string>& Shown();

// Whether the dialog was opened by FX_Dialog and has not been closed.
bool IsOpen(const OpaqueCocoaWindow* dialog);
// The innermost open dialog, or null.
OpaqueCocoaWindow* FrontDialog();
// The resource a dialog was opened from (0 for none).
int ResourceOf(const OpaqueCocoaWindow* dialog);
// The resources opened so far, in order.
const std::vector<int>& Opened();
// Dialogs cancelled because the script left them open, and script steps that found no item.
const std::vector<std::string>& Failures();
// The step that typed a character Mac OS Roman lacks into an edit field, whose text reaches the
// plug-in only in 8 bits (it would read '?' there): a step the dialog cannot take, reported among
// the Failures, and kept here with the dialog's resource, the item and the character.
struct RefusedText {
    int resource = 0, item = 0;
    char32_t character = 0;
    std::string step; // as the script wrote it: "step 2 (set 56='Рe')"
};
const std::optional<RefusedText>& TextRefused();
// Forgets resources, scripts, open dialogs and failures (and every headless window).
void Reset();

} // namespace host::dialogs
