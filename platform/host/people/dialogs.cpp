// Headless dialogs, their items, timers and script, and the kit's dialog calls on them.
#include "people/dialogs.h"
#include "texts/macroman.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>

#include "doc/selection.h"
#include "loader/plugin.h"
#include "people/clock.h"
#include "store/kitcalls.h"

namespace host::dialogs {
namespace {

// Runs dialogs without a screen, with script steps standing in for the user. FX_Dialog builds the
// window from a resource, records it in `open` and sends the init message. Play turns steps into
// changed control state and messages; Send hands these to the plug-in's procedure, which reads and
// writes controls through the FX_ calls. Scripts, open dialogs and timers share one State. Ending
// a dialog just sets a flag, and Sweep destroys it once none of its messages is being handled, so
// code that has sent a message must ask IsOpen before using the dialog again.
struct DialogTimer {
    OpaqueCocoaWindow* dialog;
    int id;
};

// The record of a dialog from FX_Dialog until Sweep removes it. An ended dialog stays in the map
// while a message of it is being handled, so being in `open` does not yet mean being open; IsOpen
// checks both.
struct OpenDialog {
    int resource = 0;
    FXDialogProc proc = nullptr;
    void* user = nullptr;
    bool ended = false;
    bool modal = false;
    uint64_t order = 0;          // later dialogs lie in front
    std::map<int, void*> timers; // id -> the clock's timer
    int busy = 0;                // messages of this dialog being handled now
};

struct State {
    std::map<int, Resource> resources;
    std::string folder;
    std::string pluginFolder;
    // By resource number, one list per opening: the first opening of a resource takes the front
    // list, the next opening the one after it.
    std::map<int, std::deque<std::vector<Step>>> scripts;
    // Steps for whichever dialog is in front. PlayScript plays them, and so does a modal FX_Dialog
    // that has no list of its own.
    std::deque<Step> queue;
    std::map<const OpaqueCocoaWindow*, OpenDialog> open;
    std::map<void*, std::unique_ptr<DialogTimer>> timers; // by the clock's timer
    // Answers for FX_SelectFileToOpen, one used up by each request, in the order given.
    std::deque<std::string> files;
    std::vector<int> opened;
    std::vector<std::string> failures;
    std::vector<std::string> shown;
    bool show = false;
    size_t listLeft = 0;    // steps of a dialog's own list after the one being played
    size_t failedSteps = 0; // steps that failed, each ending the script
    std::optional<RefusedText> refusedText;
    // Goes up with each opening; the open dialog with the highest number is the front one.
    uint64_t order = 0;
};

State& state() {
    static State s;
    return s;
}

windows::Control* ControlOf(OpaqueCocoaWindow* dialog, int16_t item) {
    const OwnCalls own;
    return static_cast<windows::Control*>(FX_GetDlgCntl(dialog, item, 0));
}

std::string Named(int resource) {
    return "dialog " + std::to_string(resource);
}

// A dialog that has already left `open` is reported as dialog 0, since ResourceOf no longer finds
// it.
void Fail(const OpaqueCocoaWindow* dialog, const std::string& what) {
    state().failures.push_back(Named(ResourceOf(dialog)) + ": " + what);
}

// A step the dialog cannot take ends the script there: a later Go would run the tool on what the
// user never chose, so the steps left are dropped and the dialog is left to be cancelled.
void StepFailed(const OpaqueCocoaWindow* dialog, const Step& step, const std::string& what) {
    State& st = state();
    // Counted before anything is cleared, as the message tells how many steps go unplayed: the
    // queue, the rest of the current list, and the lists for openings still to come.
    size_t left = st.queue.size() + st.listLeft;
    for (const auto& [resource, lists] : st.scripts)
        for (const std::vector<Step>& list : lists)
            left += list.size();
    std::string text = what;
    if (!step.source.empty()) text += ", at " + step.source;
    if (left > 0)
        text +=
            "; the script stops there: " +
            (left == 1 ? std::string("the step after it is") : std::to_string(left) + " steps after it are") +
            " not played";
    Fail(dialog, text);
    st.queue.clear();
    st.scripts.clear();
    st.listLeft = 0;
    // A count, not a flag: FX_Dialog compares it before and after a step, so a failure inside a
    // dialog opened by that step also stops the list of the dialog beneath.
    ++st.failedSteps;
}

// A timer is known in three places: the clock, State::timers and the dialog's own map. All three
// are cleared here, the dialog's entry last because it holds the handle the other two need. An
// unknown id does nothing.
void KillTimer(OpenDialog& d, int id) {
    auto it = d.timers.find(id);
    if (it == d.timers.end()) return;
    MacTimer_Remove(it->second, FX_VERSION);
    state().timers.erase(it->second);
    d.timers.erase(it);
}

// Dialogs that were ended go once none of their messages is being handled: timers stopped, the
// destroy message sent (the dialog is no longer open then), the window destroyed. A modal dialog
// ended from inside another dialog's message thus goes before its FX_Dialog returns.
void Sweep() {
    State& st = state();
    for (;;) {
        // The search starts over after each removal, because the destroy message runs plug-in code
        // that may open or end other dialogs.
        auto it = std::find_if(st.open.begin(), st.open.end(),
                               [](const auto& p) { return p.second.ended && p.second.busy == 0; });
        if (it == st.open.end()) return;
        auto* dialog = const_cast<OpaqueCocoaWindow*>(it->first);
        // Copied because the procedure and its user pointer are still needed after the entry is
        // erased.
        OpenDialog d = it->second;
        while (!it->second.timers.empty())
            KillTimer(it->second, it->second.timers.begin()->first);
        // Erased before the destroy message goes out: a Sweep started from within that message
        // then cannot pick this dialog a second time, and Send refuses further messages to it.
        st.open.erase(it);
        if (d.proc && windows::IsDialog(dialog)) d.proc(dialog, kDlgMsgDestroy, 0, 0, d.user);
        windows::DestroyDialog(dialog);
    }
}

// The clock's callback for dialog timers. It gets no data pointer; the timer's handle leads to the
// dialog and the plug-in's own id.
void TimerFired(void* timer, void*) {
    auto it = state().timers.find(timer);
    if (it == state().timers.end()) return;
    // Copied, since the procedure may kill this very timer while handling the message, which frees
    // the DialogTimer.
    const DialogTimer t = *it->second;
    Send(t.dialog, kDlgMsgTimer, t.id, 0);
}

std::optional<Resource> LoadResource(int number) {
    State& st = state();
    // A resource defined in memory wins over a file of the same number. Files are read again at
    // each opening and not stored here.
    if (auto it = st.resources.find(number); it != st.resources.end()) return it->second;
    const std::string folder = ResourceFolder();
    if (folder.empty()) return std::nullopt;
    std::ifstream in(folder + "/" + std::to_string(number) + ".nib", std::ios::binary);
    // A file that cannot be opened is no entry in the failures; FX_Dialog just returns 0. A file
    // that opens but does not parse is reported below.
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    Resource r;
    std::string error;
    if (!ParseResource(text.str(), r, error)) {
        st.failures.push_back(Named(number) + ": its resource is refused (" + error + ")");
        return std::nullopt;
    }
    return r;
}

OpaqueCocoaWindow* Build(const Resource& res) {
    std::vector<int> items;
    for (const ItemSpec& spec : res.items)
        items.push_back(spec.item);
    OpaqueCocoaWindow* dialog = windows::CreateDialog(items);
    if (!res.tabs.empty()) windows::MakeTabView(dialog, res.tabs);
    for (const ItemSpec& spec : res.items) {
        windows::ControlState* s = Item(dialog, spec.item);
        s->className = spec.className;
        s->text = spec.text;
        s->role = spec.role;
        s->sheet = spec.sheet;
        s->labelFor = spec.labelFor;
        s->group = spec.group;
        s->shown = !spec.hidden;
        s->enabled = !spec.disabled;
        // The list class makes the item a list whatever role the spec gives, so a spec that sets
        // just the class name works too.
        if (spec.className == windows::kListClass) {
            s->role = windows::Role::List;
            MakeList(dialog, spec.item);
        }
    }
    return dialog;
}

// A label as the script compares it: without "&", blanks and a closing ':', '?' or '='.
std::u16string Plain(std::u16string t) {
    // For example, " &Width: " becomes "width". Blanks inside the text stay, and so do closing
    // dots, which is why Alias lists "more..." beside "more".
    std::erase(t, u'&');
    while (!t.empty() && (t.back() == u' ' || t.back() == u':' || t.back() == u'?' || t.back() == u'='))
        t.pop_back();
    while (!t.empty() && t.front() == u' ')
        t.erase(t.begin());
    // Lowers A to Z alone; accented letters must match in case.
    for (char16_t& c : t)
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    return t;
}

// Common words for the standard item numbers, 0 for any other word. Target asks here after no
// shown item matched, so a dialog's own "Close" button wins over item 2.
int Alias(const std::u16string& plain) {
    static const struct {
        const char16_t* word;
        int item;
    } kAliases[] = {{u"go", 1},   {u"ok", 1},      {u"cancel", 2}, {u"close", 2},   {u"defaults", 3},
                    {u"more", 4}, {u"more...", 4}, {u"about", 5},  {u"about...", 5}};
    for (const auto& a : kAliases)
        if (plain == a.word) return a.item;
    return 0;
}

// The item a step names: its number, or the shown item whose text matches the label (a label
// stands for the item it names; a group title for its group's first button).
int Target(OpaqueCocoaWindow* dialog, const Step& step) {
    // Item -1 without a label stands for the dialog's list: the first one found, or 0 when there
    // is none.
    if (step.item == -1 && step.label.empty()) {
        for (auto& [item, c] : dialog->controls)
            if (c->state.role == windows::Role::List) return item;
        return 0;
    }
    if (step.label.empty()) return step.item;
    const std::u16string want = Plain(step.label);
    int found = 0;
    // Hidden items are passed over, so a label can be repeated on an item not shown now. The first
    // match wins.
    for (auto& [item, c] : dialog->controls)
        if (c->state.shown && Plain(c->state.text) == want) {
            found = item;
            break;
        }
    if (!found) {
        const int alias = Alias(want);
        // An alias counts only if the dialog has that item; 0 tells the caller that nothing was
        // found.
        return alias && ControlOf(dialog, int16_t(alias)) ? alias : 0;
    }
    const windows::ControlState& s = ControlOf(dialog, int16_t(found))->state;
    // With label 7 reading "Width:" for item 8, a step naming "width" arrives at item 8. Without
    // this the step would end at the label, which takes no value.
    if (s.labelFor) return s.labelFor;
    for (auto& [item, c] : dialog->controls)
        if (c->state.role == windows::Role::Radio && c->state.group == found) return item;
    return found;
}

// The item as the step names it: "7" or "'Width'".
std::string StepName(const Step& step) {
    return step.label.empty() ? std::to_string(step.item) : "'" + Utf8FromUtf16(step.label) + "'";
}

std::string Describe(const Step& step) {
    if (step.item == -1 && step.label.empty()) return "the list";
    return step.label.empty() ? "item " + StepName(step) : StepName(step);
}

// Why a set step cannot give the item a value, or nothing: a button is pressed, and a label or a
// text only shows its words (setting them would leave the run on what the user never chose).
std::string NoValue(const Step& step, const windows::ControlState& s) {
    using windows::Role;
    // Other kinds of step are let through with an empty reason; clicking a button or a label is no
    // attempt to set it.
    if (step.kind != Step::SetText) return "";
    const std::string what = Describe(step) + " is a " + RoleName(s.role);
    if (s.role == Role::Button) return what + "; `press " + StepName(step) + "` presses it";
    if (s.role != Role::Label && s.role != Role::Text) return "";
    // Reached when the step gives the label's number, since Target already follows a label named
    // by its text. `set 7=3`, with label 7 naming item 8, is answered with a hint to set 8.
    if (s.labelFor)
        return what + ", which takes no value; `set " + std::to_string(s.labelFor) +
               "=VALUE` sets the item it names";
    return what + ", which takes no value";
}

// The radio buttons of the button's group, in item order.
std::vector<int> GroupOf(OpaqueCocoaWindow* dialog, int button) {
    // A button without a group number forms a group of its own, so choosing it leaves other
    // ungrouped buttons alone.
    const windows::ControlState& b = ControlOf(dialog, int16_t(button))->state;
    std::vector<int> out;
    for (auto& [item, c] : dialog->controls)
        if (c->state.role == windows::Role::Radio && (b.group ? c->state.group == b.group : item == button))
            out.push_back(item);
    return out;
}

// " (it takes 1 to 3, counted from 1: 1 'left', 2 'centre', 3 'right'; or a choice's text)": what a
// step picks a choice of the group by. A script counts from 1, as the buttons stand in the dialog.
std::string ChoicesTaken(OpaqueCocoaWindow* dialog, const std::vector<int>& group) {
    std::string list;
    for (size_t i = 0; i < group.size(); ++i) {
        std::u16string text = Item(dialog, group[i])->text;
        std::erase(text, u'&');
        list += (i ? ", " : "") + std::to_string(i + 1) + " '" + Utf8FromUtf16(text) + "'";
    }
    return " (it takes 1 to " + std::to_string(group.size()) + ", counted from 1: " + list +
           "; or a choice's text)";
}

void Command(OpaqueCocoaWindow* dialog, int item) {
    Send(dialog, kDlgMsgCommand, item, item);
}

// Switches the whole group before the command message goes out, so the procedure finds exactly the
// chosen button on when it reads the values.
void Choose(OpaqueCocoaWindow* dialog, int button) {
    for (int item : GroupOf(dialog, button))
        Item(dialog, item)->value = item == button;
    Command(dialog, button);
}

// The whole text must be a number that fits an int. "12 mm", " 12" and the empty text give no
// value, which callers can tell from a real 0.
std::optional<int> Number(const std::u16string& text) {
    const std::string t = Utf8FromUtf16(text);
    int v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

// Goes through Plain, so "On" and " YES " count. No value means the text was neither, which Play
// reports instead of taking it as off.
std::optional<bool> OnOff(const std::u16string& text) {
    const std::u16string t = Plain(text);
    if (t == u"on" || t == u"1" || t == u"yes" || t == u"true" || t == u"x") return true;
    if (t == u"off" || t == u"0" || t == u"no" || t == u"false") return false;
    return std::nullopt;
}

// The rows a text names: numbers from 1, or row texts, one per line.
std::optional<std::vector<int>> RowsNamed(const windows::ControlState& list, const std::u16string& text) {
    std::vector<int> rows;
    // The bound includes the end of the text, so the last line is read without a closing line
    // break. Empty lines and "none" name no row, so an empty text gives an empty selection.
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find(u'\n', start), text.size());
        const std::u16string part = text.substr(start, end - start);
        start = end + 1;
        if (part.empty() || Plain(part) == u"none") continue;
        // A number is tried before the row texts, so "3" means the third row, index 2, even if
        // some row reads "3".
        if (auto n = Number(part)) {
            rows.push_back(*n - 1);
            continue;
        }
        auto it = std::find_if(list.rows.begin(), list.rows.end(),
                               [&](const auto& r) { return r && Plain(*r) == Plain(part); });
        if (it == list.rows.end()) return std::nullopt;
        rows.push_back(int(it - list.rows.begin()));
    }
    return rows;
}

// Replaces the old selection and brings the flags back to one per row. Row numbers outside the
// list are passed over. The last row named counts as selected last, not the lowest one: rows 2
// then 0 leave lastSelected at 0.
void SelectRows(windows::ControlState& s, const std::vector<int>& rows) {
    s.selected.assign(s.rows.size(), false);
    s.lastSelected = -1;
    for (int r : rows)
        if (r >= 0 && size_t(r) < s.rows.size()) {
            s.selected[size_t(r)] = true;
            s.lastSelected = r;
        }
}

bool PlayTab(OpaqueCocoaWindow* dialog, const Step& step) {
    windows::TabView* tabs = dialog->tabs.get();
    // Steps count sheets from 1, so value 2 is sheet 1 here. A label, when given, takes the place
    // of the number.
    int sheet = step.value - 1;
    if (tabs && !step.label.empty()) {
        sheet = -1;
        for (size_t i = 0; i < tabs->labels.size(); ++i)
            if (Plain(tabs->labels[i]) == Plain(step.label)) sheet = int(i);
    }
    if (!tabs || sheet < 0 || size_t(sheet) >= tabs->sheets.size()) {
        StepFailed(dialog, step, "the script picks a tab sheet the dialog lacks");
        // True even though the step failed: Play's result says whether the dialog was live, and
        // failures show in failedSteps.
        return true;
    }
    tabs->selected = sheet;
    return true;
}

// Kept apart from State, so Reset leaves the hook in place.
FrontSwitch& FrontSwitchHook() {
    static FrontSwitch hook = nullptr;
    return hook;
}

} // namespace

void DefineResource(int resource, std::vector<ItemSpec> items) {
    Resource r;
    r.items = std::move(items);
    state().resources[resource] = std::move(r);
}

void SetResource(int resource, Resource r) {
    state().resources[resource] = std::move(r);
}

void SetResourceFolder(std::string folder) {
    state().folder = std::move(folder);
}

void SetPluginResourceFolder(std::string folder) {
    state().pluginFolder = std::move(folder);
}

// A folder set for the run comes first, then the plug-in's own; with neither set, the loader's
// plug-in path decides.
std::string ResourceFolder() {
    if (!state().folder.empty()) return state().folder;
    if (!state().pluginFolder.empty()) return state().pluginFolder;
    return loader::ResourcesFolder(loader::PluginPath("", ""));
}

windows::ControlState* Item(OpaqueCocoaWindow* dialog, int item) {
    // Checked before the cast to 16 bits, which would otherwise turn 65543 into item 7.
    if (item < INT16_MIN || item > INT16_MAX) return nullptr;
    windows::Control* c = ControlOf(dialog, int16_t(item));
    return c ? &c->state : nullptr;
}

// Replaces the rows and clears the selection, with one flag per row as SelectRows and the printer
// expect. An item the dialog lacks is ignored.
void MakeList(OpaqueCocoaWindow* dialog, int item, std::vector<std::u16string> rows) {
    windows::ControlState* s = Item(dialog, item);
    if (!s) return;
    s->className = windows::kListClass;
    s->role = windows::Role::List;
    s->rows.assign(rows.begin(), rows.end());
    s->selected.assign(s->rows.size(), false);
    s->lastSelected = -1;
}

// Adds a list for one opening of the resource, behind those already waiting; it does not replace
// them.
void Script(int resource, std::vector<Step> steps) {
    state().scripts[resource].push_back(std::move(steps));
}

void QueueSteps(std::vector<Step> steps) {
    for (Step& s : steps)
        state().queue.push_back(std::move(s));
}

bool SetScript(const std::string& text, std::string& error) {
    std::vector<Step> steps;
    // Nothing is queued unless the whole text parses, so a bad script plays none of its steps.
    if (!ParseScript(text, steps, error)) return false;
    QueueSteps(std::move(steps));
    return true;
}

// Counts the shared queue alone, not the lists given to Script for single resources.
size_t PendingSteps() {
    return state().queue.size();
}

void PlayScript() {
    State& st = state();
    while (!st.queue.empty()) {
        OpaqueCocoaWindow* front = FrontDialog();
        if (!front) return;
        // Copied and taken off the queue before it is played: the step may open a modal dialog
        // that plays the queue further, or fail and clear it. The front dialog is asked for anew
        // each time for the same reason.
        const Step step = st.queue.front();
        st.queue.pop_front();
        Play(front, step);
    }
}

void CancelLeftOpen(OpaqueCocoaWindow* dialog) {
    Fail(dialog, "left open by the script and cancelled");
    // Its Cancel button where it shows one; a dialog without one is closed all the same.
    const windows::ControlState* cancel = Item(dialog, 2);
    // Pressed only when shown and enabled, as Play would otherwise record a second failure. The
    // procedure gets the chance to end the dialog itself.
    if (cancel && cancel->shown && cancel->enabled) Play(dialog, ClickItem(2));
    if (IsOpen(dialog)) {
        // Asked after the press because the dialog may be gone by now; indexing `open` with it
        // would then create a new, empty entry.
        state().open[dialog].ended = true;
        Sweep();
    }
}

void FinishScript() {
    State& st = state();
    PlayScript();
    // PlayScript stops early only when no dialog is open, so steps still here had nobody to take
    // them.
    if (!st.queue.empty()) {
        st.failures.push_back(std::to_string(st.queue.size()) + " script step(s) found no open dialog");
        st.queue.clear();
    }
    // Each pass leaves its dialog ended or gone, and FrontDialog skips ended ones, so the loop
    // moves on to the dialog behind.
    while (OpaqueCocoaWindow* front = FrontDialog())
        CancelLeftOpen(front);
}

// No Cancel button is pressed here; the procedures get just the destroy message. All dialogs are
// marked before the sweep, so none can be sent a message while another is being destroyed.
void CloseAll() {
    for (auto& [dialog, d] : state().open)
        d.ended = true;
    Sweep();
}

// Returns what the procedure returned, or false when the dialog is not open or has no procedure.
// The dialog may have been destroyed by the time this returns.
bool Send(OpaqueCocoaWindow* dialog, unsigned int message, long wparam, long lparam) {
    if (!IsOpen(dialog)) return false;
    // A copy, because the procedure may end dialogs or reset the state, and the entry may vanish
    // during the call.
    const OpenDialog d = state().open[dialog];
    // A count, since messages nest: handling a command can send another message to the same
    // dialog. Sweep waits until it is back to 0.
    ++state().open[dialog].busy;
    const bool handled = d.proc && d.proc(dialog, message, wparam, lparam, d.user);
    // Looked up again rather than indexed, which would bring back an entry removed during the
    // call.
    if (auto it = state().open.find(dialog); it != state().open.end()) --it->second.busy;
    Sweep();
    return handled;
}

void WaitTicks(int ticks) {
    // Small steps, so ticks are counted one by one; bounded so a quiet clock ends the wait.
    for (int steps = 0, fired = 0; fired < ticks && steps < 100000 && clock::TimerCount() > 0; ++steps)
        fired += int(clock::Advance(0.01));
}

void SetFrontSwitch(FrontSwitch bringToFront) {
    FrontSwitchHook() = bringToFront;
}

void AnswerFileToOpen(std::string path) {
    state().files.push_back(std::move(path));
}

// Carries out one step. It returns false only when the dialog is no longer live; a step that
// cannot be done returns true and is recorded by StepFailed.
bool Play(OpaqueCocoaWindow* dialog, const Step& step) {
    // Any live dialog takes the steps; only one opened from a resource hears of them.
    if (!windows::IsDialog(dialog)) return false;
    State& st = state();
    switch (step.kind) {
    case Step::CloseBox:
        Send(dialog, kDlgMsgSystemCommand, kDlgCloseBox, 0);
        return true;
    case Step::Wait:
        WaitTicks(step.value);
        return true;
    case Step::File:
        AnswerFileToOpen(Utf8FromUtf16(step.text));
        return true;
    case Step::Region: {
        // The user goes to the document to select, and comes back to the dialog.
        Send(dialog, kDlgMsgActivate, 0, 0);
        EREGION region = step.region;
        // An end slot of 0 leaves the end open, and the document's own last slot is filled in
        // before selecting.
        if (region.end.slot == 0) region.end.slot = selection::DocumentRegion().end.slot;
        if (!selection::Select(region))
            StepFailed(dialog, step, "the script selects a region the document lacks");
        Send(dialog, kDlgMsgActivate, 1, 0);
        return true;
    }
    case Step::Show:
        st.shown.push_back(PrintDialog(dialog));
        return true;
    case Step::Front: {
        // The user goes to the other document's window; the dialog and what it holds live on.
        Send(dialog, kDlgMsgActivate, 0, 0);
        std::string why = "the script brings another document to the front, but only one is open";
        // Without a hook the reason above stands and nothing is called. The dialog is activated
        // again either way, to match the deactivation.
        if (!FrontSwitchHook() || !FrontSwitchHook()(why)) StepFailed(dialog, step, why);
        Send(dialog, kDlgMsgActivate, 1, 0);
        return true;
    }
    case Step::Tab:
        return PlayTab(dialog, step);
    default:
        break;
    }
    const int item = Target(dialog, step);
    windows::ControlState* s = item ? Item(dialog, item) : nullptr;
    if (!s) {
        StepFailed(dialog, step, "the script names " + Describe(step) + ", which the dialog lacks");
        return true;
    }
    // Sets the raw value before the checks below, so it also works on hidden or disabled items,
    // and sends no message.
    if (step.kind == Step::SetValue) {
        s->value = step.value;
        return true;
    }
    if (const std::string why = NoValue(step, *s); !why.empty()) {
        StepFailed(dialog, step, why);
        return true;
    }
    // A user could not reach such an item, so the step fails rather than give the plug-in input it
    // would not get from a person.
    if (!s->enabled || !s->shown) {
        StepFailed(dialog, step,
                   "the script uses " + Describe(step) + ", which is " + (s->shown ? "disabled" : "hidden"));
        return true;
    }
    using windows::Role;
    if (step.kind == Step::Stepper || step.kind == Step::Scroll) {
        const Role wanted = step.kind == Step::Stepper ? Role::Stepper : Role::Scroll;
        if (s->role != wanted) {
            StepFailed(dialog, step,
                       "the script moves " + Describe(step) + ", which is no " +
                           (wanted == Role::Stepper ? "stepper" : "scroll bar"));
            return true;
        }
        if (step.kind == Step::Scroll) {
            s->value = step.value;
            Command(dialog, item);
        } else {
            // A value other than 0 is a move from the present position: 5 with -2 gives 3. With 0,
            // the step's text names the new position, and a text that is no number leaves it
            // unchanged.
            s->value = step.value != 0 ? s->value + step.value : Number(step.text).value_or(s->value);
            // The item travels in the upper 16 bits of the last argument: item 7 is sent as
            // 458752, which is 7 times 65536.
            Send(dialog, kDlgMsgStepper, 0, long(item) << 16);
        }
        return true;
    }
    if (step.kind == Step::PickRows || (step.kind == Step::SetText && s->role == Role::List)) {
        std::optional<std::vector<int>> rows = step.rows;
        // Setting a list reads the text even when it is empty, which clears the selection. A pick
        // without text uses the rows given in the step.
        if (step.kind == Step::SetText || !step.text.empty()) rows = RowsNamed(*s, step.text);
        if (!rows) {
            StepFailed(dialog, step, "the script picks a row the list lacks");
            return true;
        }
        SelectRows(*s, *rows);
        Command(dialog, item); // picking rows is a click into the list
        return true;
    }
    if (step.kind == Step::Click) {
        // Flipped before the command is sent, so the procedure reads the new state.
        if (s->role == Role::Check) s->value = s->value ? 0 : 1;
        if (s->role == Role::Radio)
            Choose(dialog, item);
        else
            Command(dialog, item);
        return true;
    }
    // Setting: a text, a check box's state, or a radio group's choice.
    if (s->role == Role::Check) {
        const std::optional<bool> on = OnOff(step.text);
        if (!on) {
            StepFailed(dialog, step,
                       "the script sets the check box " + Describe(step) + " to neither on nor off");
        } else if (bool(s->value) != *on) {
            // Commands are sent on a change only: setting a checked box to on is no click, while a
            // needless command might make the plug-in act twice.
            s->value = *on;
            Command(dialog, item);
        }
        return true;
    }
    if (s->role == Role::Radio) {
        const std::vector<int> group = GroupOf(dialog, item);
        int button = 0;
        // A number counts within the group from 1, so 2 picks its second button, whatever that
        // button's item number is.
        if (auto n = Number(step.text); n && *n >= 1 && size_t(*n) <= group.size())
            button = group[size_t(*n - 1)];
        // Texts are tried when the number picked nothing, so a choice that reads "12" in a group
        // of three can still be named.
        for (int b : group)
            if (!button && Plain(Item(dialog, b)->text) == Plain(step.text)) button = b;
        if (!button)
            StepFailed(dialog, step,
                       "the script picks a choice that " + Describe(step) + " lacks" +
                           ChoicesTaken(dialog, group));
        else
            Choose(dialog, button);
        return true;
    }
    // A field's text reaches the plug-in only in 8 bits (FX_GetDlgString): a character Mac OS Roman
    // lacks would reach it as '?'.
    const char32_t lacking = s->role == Role::Edit ? FirstCharacterMacRomanLacks(step.text) : 0;
    if (lacking) {
        // Kept beside the failure message so that TextRefused can give the character and the place
        // as data. The field keeps its old text.
        st.refusedText = RefusedText{ResourceOf(dialog), item, lacking, step.source};
        StepFailed(
            dialog, step,
            "the script types " + CharacterNamed(lacking) + " into " + Describe(step) +
                ", a field whose text reaches the plug-in in 8 bits, in Mac OS Roman, which has no such "
                "character");
        return true;
    }
    // No message is sent; the procedure finds the new text when it next reads the field.
    s->text = step.text;
    return true;
}

const std::optional<RefusedText>& TextRefused() {
    return state().refusedText;
}

void ShowDialogs(bool on) {
    state().show = on;
}

const std::vector<std::string>& Shown() {
    return state().shown;
}

bool IsOpen(const OpaqueCocoaWindow* dialog) {
    if (!windows::IsDialog(dialog)) return false; // its windows may have been reset under it
    auto it = state().open.find(dialog);
    return it != state().open.end() && !it->second.ended;
}

// The open dialog with the highest order, or null when none is open. Ended dialogs still waiting
// for Sweep are skipped.
OpaqueCocoaWindow* FrontDialog() {
    const OpaqueCocoaWindow* front = nullptr;
    uint64_t order = 0;
    for (const auto& [dialog, d] : state().open)
        if (!d.ended && windows::IsDialog(dialog) && d.order >= order) {
            front = dialog;
            order = d.order;
        }
    return const_cast<OpaqueCocoaWindow*>(front);
}

// Also answers for an ended dialog until Sweep removes it; after that the result is 0.
int ResourceOf(const OpaqueCocoaWindow* dialog) {
    auto it = state().open.find(dialog);
    return it == state().open.end() ? 0 : it->second.resource;
}

const std::vector<int>& Opened() {
    return state().opened;
}

const std::vector<std::string>& Failures() {
    return state().failures;
}

void Reset() {
    // The clock's timers go first, while the map still has their handles; afterwards they could no
    // longer be removed from here. The procedures get no destroy message from a reset.
    for (auto& [timer, t] : state().timers)
        MacTimer_Remove(timer, FX_VERSION);
    state() = State();
    windows::Reset();
}

} // namespace host::dialogs

using namespace host;
using host::windows::ControlState;

namespace {

ControlState* ItemOf(OpaqueCocoaWindow* dialog, int16_t item) {
    return dialogs::Item(dialog, item);
}

// Sets one of the item's flags.
fxresult SetFlag(OpaqueCocoaWindow* dialog, int16_t item, bool ControlState::*flag, int16_t on) {
    ControlState* s = ItemOf(dialog, item);
    if (!s) return 0;
    s->*flag = on != 0;
    return 1;
}

} // namespace

extern "C" fxresult FX_IsCocoaFXDLG(OpaqueCocoaWindow* dialog, uint32_t) {
    HOST_KIT_CALL(FX_IsCocoaFXDLG);
    return windows::PlatformOf(dialog) != nullptr;
}

// A number field's value is the number its text shows (0 for other text), as the user typed it.
extern "C" int32_t FX_GetDlgItemVal(OpaqueCocoaWindow* dialog, int16_t item, int16_t, uint32_t) {
    HOST_KIT_CALL(FX_GetDlgItemVal);
    ControlState* s = ItemOf(dialog, item);
    if (!s) return 0;
    // The text must be a number as a whole, so a field reading "12 mm" gives 0, not 12.
    if (s->role == windows::Role::Edit && !s->text.empty()) return host::dialogs::Number(s->text).value_or(0);
    return s->value;
}

extern "C" fxresult FX_SetDlgItemVal(OpaqueCocoaWindow* dialog, int16_t item, int16_t, int32_t value,
                                     uint32_t) {
    HOST_KIT_CALL(FX_SetDlgItemVal);
    ControlState* s = ItemOf(dialog, item);
    if (!s) return 0;
    s->value = value;
    // A field is read back from its text, so the text must follow the value or the next
    // FX_GetDlgItemVal would return the old number.
    if (s->role == windows::Role::Edit) {
        const std::string text = std::to_string(value);
        s->text.assign(text.begin(), text.end());
    }
    return 1;
}

extern "C" int32_t FX_GetDlgCntlVal(OpaqueCocoaWindow* dialog, int16_t item, int16_t kind, int32_t,
                                    uint32_t v) {
    HOST_KIT_CALL(FX_GetDlgCntlVal);
    const host::OwnCalls own;
    return FX_GetDlgItemVal(dialog, item, kind, v);
}

extern "C" fxresult FX_SetDlgCntlVal(OpaqueCocoaWindow* dialog, int16_t item, int16_t kind, int32_t value,
                                     uint32_t v) {
    HOST_KIT_CALL(FX_SetDlgCntlVal);
    const host::OwnCalls own;
    return FX_SetDlgItemVal(dialog, item, kind, value, v);
}

extern "C" fxresult FX_EnableDlgItem(OpaqueCocoaWindow* dialog, int16_t item, int16_t on, uint32_t) {
    HOST_KIT_CALL(FX_EnableDlgItem);
    return SetFlag(dialog, item, &ControlState::enabled, on);
}

extern "C" fxresult FX_ShowHideDlgItem(OpaqueCocoaWindow* dialog, int16_t item, int16_t show, uint32_t) {
    HOST_KIT_CALL(FX_ShowHideDlgItem);
    return SetFlag(dialog, item, &ControlState::shown, show);
}

extern "C" fxresult FX_SetDlgString(OpaqueCocoaWindow* dialog, int16_t item, const char* text, uint32_t) {
    HOST_KIT_CALL(FX_SetDlgString);
    ControlState* s = ItemOf(dialog, item);
    if (!s) return 0;
    // A null text empties the item, as an empty one does.
    s->text = Utf16FromMacRoman(text ? text : "");
    return 1;
}

extern "C" fxresult FX_SetDlgString_UTF16(OpaqueCocoaWindow* dialog, int16_t item, const uint16_t* text,
                                          uint32_t) {
    HOST_KIT_CALL(FX_SetDlgString_UTF16);
    ControlState* s = ItemOf(dialog, item);
    if (!s) return 0;
    s->text = windows::UnitsText(text);
    return 1;
}

extern "C" fxresult FX_GetDlgString(OpaqueCocoaWindow* dialog, int16_t item, char* buffer, int32_t size,
                                    uint32_t) {
    HOST_KIT_CALL(FX_GetDlgString);
    ControlState* s = ItemOf(dialog, item);
    if (!s || !buffer || size <= 0) return 0;
    const std::string roman = MacRomanFromUtf16(s->text);
    // Leaves room for the closing zero: "Width" in a buffer of 4 arrives as "Wid". Mac OS Roman
    // has one byte per character, so the cut cannot split one.
    const size_t n = std::min(roman.size(), size_t(size) - 1);
    roman.copy(buffer, n);
    buffer[n] = 0;
    return 1;
}

extern "C" fxresult FX_SetDlgItemUser(OpaqueCocoaWindow* dialog, int16_t item, int16_t, double value,
                                      uint32_t) {
    HOST_KIT_CALL(FX_SetDlgItemUser);
    ControlState* s = ItemOf(dialog, item);
    if (!s || !std::isfinite(value)) return 0;
    char digits[32];
    // Writes the shortest digits that read back as the same number, with a point whatever the
    // locale; 0.1 becomes "0.1". No closing zero is written, so r.ptr marks the end.
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    s->text.assign(digits, r.ptr);
    return 1;
}

extern "C" fxresult FX_GetDlgItemUser(OpaqueCocoaWindow* dialog, int16_t item, int16_t, double* value,
                                      uint32_t) {
    HOST_KIT_CALL(FX_GetDlgItemUser);
    ControlState* s = ItemOf(dialog, item);
    if (!s || !value) return 0;
    std::string t = Utf8FromUtf16(s->text);
    // Blanks around the number are allowed, but nothing else: " 1.5 " reads as 1.5, while "1.5 in"
    // and "1,5" are refused and leave *value alone.
    const size_t first = t.find_first_not_of(' '), last = t.find_last_not_of(' ');
    if (first == std::string::npos) return 0;
    t = t.substr(first, last - first + 1);
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // from_chars also accepts words such as "inf" and "nan", hence the test for a finite number.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) return 0;
    *value = v;
    return 1;
}

// Returns 0 when the resource cannot be had, otherwise 1, whichever way the dialog was closed. A
// modal dialog is played to its end before this returns; any other stays open, with the shared
// queue left for PlayScript.
extern "C" fxresult FX_Dialog(int16_t resource, FXDialogProc proc, OpaqueCocoaWindow*, int16_t flags,
                              void* user, uint32_t) {
    HOST_KIT_CALL(FX_Dialog);
    auto& st = dialogs::state();
    const std::optional<dialogs::Resource> res = dialogs::LoadResource(resource);
    if (!res) return 0;
    OpaqueCocoaWindow* dialog = dialogs::Build(*res);
    const bool modal = (flags & kDlgFlagModal) != 0;
    // Recorded before the init message, because Send refuses dialogs that are not in `open`.
    st.open[dialog] = dialogs::OpenDialog{resource, proc, user, false, modal, ++st.order, {}};
    st.opened.push_back(resource);

    std::optional<std::vector<dialogs::Step>> steps;
    auto script = st.scripts.find(resource);
    if (script != st.scripts.end() && !script->second.empty()) {
        // Moved out before any message is sent: the procedure may open the same resource again,
        // which must take the next list, and a failing step clears all the lists.
        steps = std::move(script->second.front());
        script->second.pop_front();
    }
    dialogs::Send(dialog, kDlgMsgInit, 0, 0);
    if (st.show && dialogs::IsOpen(dialog)) st.shown.push_back(dialogs::PrintDialog(dialog));
    if (steps) {
        // A step that fails ends the list: the rest is not played.
        const size_t failed = st.failedSteps;
        for (size_t i = 0; i < steps->size() && st.failedSteps == failed; ++i) {
            // The step may open another dialog with a list of its own, so the outer count is put
            // back afterwards.
            const size_t outer = std::exchange(st.listLeft, steps->size() - i - 1);
            const bool played = dialogs::Play(dialog, (*steps)[i]);
            st.listLeft = outer;
            // The dialog was destroyed by an earlier step, so nobody is left to take the rest of
            // its list.
            if (!played) break;
        }
    } else if (modal) {
        // Steps go to the front dialog, which may be one opened on top of this one. While this
        // dialog is open there is a front dialog, so the pointer passed to Play is not null.
        while (dialogs::IsOpen(dialog) && !st.queue.empty()) {
            const dialogs::Step step = st.queue.front();
            st.queue.pop_front();
            dialogs::Play(dialogs::FrontDialog(), step);
        }
    }
    if (modal && dialogs::IsOpen(dialog)) {
        // Nobody would ever press a button: cancel it rather than wait.
        dialogs::CancelLeftOpen(dialog);
    }
    return 1;
}

// Returns 0 for a dialog that is unknown or already ended, so a second call from the same message
// changes nothing.
extern "C" fxresult FX_EndDialog(OpaqueCocoaWindow* dialog, uint32_t) {
    HOST_KIT_CALL(FX_EndDialog);
    auto& open = dialogs::state().open;
    auto it = open.find(dialog);
    if (it == open.end() || it->second.ended) return 0;
    it->second.ended = true; // while its message is handled, it goes when its procedure has returned
    dialogs::Sweep();
    return 1;
}

extern "C" fxresult FX_SetTimer(OpaqueCocoaWindow* dialog, int32_t id, int32_t milliseconds, uint32_t) {
    HOST_KIT_CALL(FX_SetTimer);
    if (!dialogs::IsOpen(dialog) || milliseconds <= 0) return 0;
    dialogs::OpenDialog& d = dialogs::state().open[dialog];
    // Setting an id again replaces its timer. Without this the old one would go on ticking with no
    // entry in the dialog to stop it by.
    dialogs::KillTimer(d, id);
    const double seconds = milliseconds / 1000.0;
    const host::OwnCalls own;
    // The period serves as first delay and interval, so 250 milliseconds ticks at 0.25, 0.5, 0.75
    // seconds and so on until killed. The clock fires nothing while installing, so the handle can
    // be recorded afterwards.
    void* timer = MacTimer_Install(seconds, seconds, dialogs::TimerFired, nullptr, FX_VERSION);
    if (!timer) return 0;
    d.timers[id] = timer;
    dialogs::state().timers[timer] = std::make_unique<dialogs::DialogTimer>(dialogs::DialogTimer{dialog, id});
    return 1;
}

extern "C" fxresult FX_KillTimer(OpaqueCocoaWindow* dialog, int32_t id, uint32_t) {
    HOST_KIT_CALL(FX_KillTimer);
    auto& open = dialogs::state().open;
    // Finds ended dialogs as well, so a procedure can stop its timers after calling FX_EndDialog
    // in the same message.
    auto it = open.find(dialog);
    if (it == open.end() || !it->second.timers.count(id)) return 0;
    dialogs::KillTimer(it->second, id);
    return 1;
}

extern "C" int32_t FX_SelectFileToOpen(OpaqueCocoaWindow* parent, char* path, int32_t size, int16_t,
                                       uint32_t) {
    HOST_KIT_CALL(FX_SelectFileToOpen);
    auto& files = dialogs::state().files;
    if (files.empty()) {
        dialogs::state().failures.push_back("a file to open was asked for and the script gave none");
        return 0;
    }
    const std::string chosen = files.front();
    files.pop_front();
    // An empty answer plays a user who chose no file: it is used up and gives 0, without a
    // failure.
    if (chosen.empty()) return 0;
    // The path is copied whole or not at all. A 10-byte path needs a size of 11 for its closing
    // zero; with less, the buffer is untouched and the length is still returned.
    if (path && size > 0 && chosen.size() < size_t(size)) {
        chosen.copy(path, chosen.size());
        path[chosen.size()] = 0;
    }
    return int32_t(std::min<size_t>(chosen.size(), INT32_MAX));
}

HOST_REQUIRE_KIT_CALLS(kDialogCalls, PDK_CALLS_DIALOGS)
HOST_REQUIRE_KIT_CALLS(kDialogTimerCalls, PDK_CALLS_DLGTIMERS)
