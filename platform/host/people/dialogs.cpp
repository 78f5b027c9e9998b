// Headless dialogs, their items and the kit's dialog calls on them.
#include "people/dialogs.h"
#include "texts/macroman.h"

#include <charconv>
#include <cmath>
#include <deque>
#include <map>
#include <set>

#include "store/kitcalls.h"

namespace host::dialogs {
namespace {

struct OpenDialog {
    int resource = 0;
    FXDialogProc proc = nullptr;
    void* user = nullptr;
    bool ended = false;
};

struct State {
    std::map<int, std::vector<ItemSpec>> resources;
    std::map<int, std::deque<std::vector<Step>>> scripts;
    std::map<const OpaqueCocoaWindow*, OpenDialog> open;
    std::vector<int> opened;
    std::vector<std::string> failures;
    int dispatching = 0; // messages being handled now
};

State& state() {
    static State s;
    return s;
}

windows::Control* ControlOf(OpaqueCocoaWindow* dialog, int16_t item) {
    return static_cast<windows::Control*>(FX_GetDlgCntl(dialog, item, 0));
}

// Sends a message to an open dialog's procedure; a dialog its procedure ended goes afterwards.
bool Send(OpaqueCocoaWindow* dialog, unsigned int message, long wparam, long lparam) {
    if (!IsOpen(dialog)) return false;
    const OpenDialog d = state().open[dialog];
    ++state().dispatching;
    const bool handled = d.proc && d.proc(dialog, message, wparam, lparam, d.user);
    --state().dispatching;
    return handled;
}

void CloseIfEnded(OpaqueCocoaWindow* dialog) {
    auto it = state().open.find(dialog);
    if (it == state().open.end() || !it->second.ended) return;
    state().open.erase(it);
    windows::DestroyDialog(dialog);
}

std::string ResourceText(int resource) {
    return "dialog " + std::to_string(resource);
}

} // namespace

void DefineResource(int resource, std::vector<ItemSpec> items) {
    state().resources[resource] = std::move(items);
}

windows::ControlState* Item(OpaqueCocoaWindow* dialog, int item) {
    windows::Control* c = ControlOf(dialog, int16_t(item));
    return c ? &c->state : nullptr;
}

void MakeList(OpaqueCocoaWindow* dialog, int item, std::vector<std::u16string> rows) {
    windows::ControlState* s = Item(dialog, item);
    if (!s) return;
    s->className = windows::kListClass;
    s->rows.assign(rows.begin(), rows.end());
    s->selected.assign(s->rows.size(), false);
    s->lastSelected = -1;
}

void Script(int resource, std::vector<Step> steps) {
    state().scripts[resource].push_back(std::move(steps));
}

bool Play(OpaqueCocoaWindow* dialog, const Step& step) {
    // Any live dialog takes the steps; only one opened from a resource hears of them.
    if (!windows::IsDialog(dialog)) return false;
    const int resource = IsOpen(dialog) ? state().open[dialog].resource : 0;
    if (step.kind == Step::CloseBox) {
        Send(dialog, kDlgMsgSystemCommand, kDlgCloseBox, 0);
        CloseIfEnded(dialog);
        return true;
    }
    windows::ControlState* s = Item(dialog, step.item);
    if (!s) {
        state().failures.push_back(ResourceText(resource) + ": the script names item " +
                                   std::to_string(step.item) + ", which the dialog lacks");
        return true;
    }
    switch (step.kind) {
    case Step::SetText:
        s->text = step.text;
        break;
    case Step::SetValue:
        s->value = step.value;
        break;
    case Step::PickRows:
        s->selected.assign(s->rows.size(), false);
        s->lastSelected = -1;
        for (int r : step.rows)
            if (r >= 0 && size_t(r) < s->rows.size()) {
                s->selected[size_t(r)] = true;
                s->lastSelected = r;
            }
        [[fallthrough]]; // picking rows is a click into the list
    case Step::Click:
        if (s->enabled && s->shown) Send(dialog, kDlgMsgCommand, step.item, step.item);
        CloseIfEnded(dialog);
        break;
    case Step::CloseBox:
        break;
    }
    return true;
}

bool IsOpen(const OpaqueCocoaWindow* dialog) {
    if (!windows::IsDialog(dialog)) return false; // its windows may have been reset under it
    auto it = state().open.find(dialog);
    return it != state().open.end() && !it->second.ended;
}

const std::vector<int>& Opened() {
    return state().opened;
}

const std::vector<std::string>& Failures() {
    return state().failures;
}

void Reset() {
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

extern "C" int32_t FX_GetDlgItemVal(OpaqueCocoaWindow* dialog, int16_t item, int16_t, uint32_t) {
    HOST_KIT_CALL(FX_GetDlgItemVal);
    ControlState* s = ItemOf(dialog, item);
    return s ? s->value : 0;
}

extern "C" fxresult FX_SetDlgItemVal(OpaqueCocoaWindow* dialog, int16_t item, int16_t, int32_t value,
                                     uint32_t) {
    HOST_KIT_CALL(FX_SetDlgItemVal);
    ControlState* s = ItemOf(dialog, item);
    if (!s) return 0;
    s->value = value;
    return 1;
}

extern "C" int32_t FX_GetDlgCntlVal(OpaqueCocoaWindow* dialog, int16_t item, int16_t kind, int32_t,
                                    uint32_t v) {
    HOST_KIT_CALL(FX_GetDlgCntlVal);
    return FX_GetDlgItemVal(dialog, item, kind, v);
}

extern "C" fxresult FX_SetDlgCntlVal(OpaqueCocoaWindow* dialog, int16_t item, int16_t kind, int32_t value,
                                     uint32_t v) {
    HOST_KIT_CALL(FX_SetDlgCntlVal);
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
    const size_t first = t.find_first_not_of(' '), last = t.find_last_not_of(' ');
    if (first == std::string::npos) return 0;
    t = t.substr(first, last - first + 1);
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) return 0;
    *value = v;
    return 1;
}

extern "C" fxresult FX_Dialog(int16_t resource, FXDialogProc proc, OpaqueCocoaWindow*, int16_t flags,
                              void* user, uint32_t) {
    HOST_KIT_CALL(FX_Dialog);
    auto& st = dialogs::state();
    auto res = st.resources.find(resource);
    if (res == st.resources.end()) return 0;
    std::vector<int> items;
    for (const dialogs::ItemSpec& spec : res->second)
        items.push_back(spec.item);
    OpaqueCocoaWindow* dialog = windows::CreateDialog(items);
    for (const dialogs::ItemSpec& spec : res->second) {
        ControlState* s = ItemOf(dialog, int16_t(spec.item));
        s->className = spec.className;
        s->text = spec.text;
        if (spec.className == windows::kListClass) dialogs::MakeList(dialog, spec.item);
    }
    st.open[dialog] = dialogs::OpenDialog{resource, proc, user, false};
    st.opened.push_back(resource);

    std::vector<dialogs::Step> steps;
    auto script = st.scripts.find(resource);
    if (script != st.scripts.end() && !script->second.empty()) {
        steps = std::move(script->second.front());
        script->second.pop_front();
    }
    dialogs::Send(dialog, kDlgMsgInit, 0, 0);
    dialogs::CloseIfEnded(dialog);
    for (const dialogs::Step& step : steps)
        if (!dialogs::Play(dialog, step)) break;
    if ((flags & kDlgFlagModal) && dialogs::IsOpen(dialog)) {
        // Nobody would ever press a button: cancel it rather than wait.
        st.failures.push_back(dialogs::ResourceText(resource) + " was left open by the script and cancelled");
        dialogs::Play(dialog, dialogs::ClickItem(2));
        if (dialogs::IsOpen(dialog)) {
            st.open[dialog].ended = true;
            dialogs::CloseIfEnded(dialog);
        }
    }
    return 1;
}

extern "C" fxresult FX_EndDialog(OpaqueCocoaWindow* dialog, uint32_t) {
    HOST_KIT_CALL(FX_EndDialog);
    auto& open = dialogs::state().open;
    auto it = open.find(dialog);
    if (it == open.end() || it->second.ended) return 0;
    it->second.ended = true; // while a message is handled, it goes when its procedure has returned
    if (dialogs::state().dispatching == 0) dialogs::CloseIfEnded(dialog);
    return 1;
}

HOST_REQUIRE_KIT_CALLS(kDialogCalls, PDK_CALLS_DIALOGS)
