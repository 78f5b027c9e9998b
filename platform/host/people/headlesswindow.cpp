// Headless windows and the kit's window calls on them.
#include "headlesswindow.h"

#include "pdk_calls.h"

#include <set>

// Keeps headless dialogs, their controls, tab views and platform windows in memory and answers the
// kit's window calls from them. One shared State owns the dialogs and records the addresses of
// live objects in a set per kind. A kit call that takes a handle looks it up in the matching set
// before casting it, so an unregistered pointer gives null or 0 without being read. Code that
// creates or frees such an object must therefore update its set as well.
#define WINDOWS_DECLARE(name, result, params) extern "C" result name params;
// Puts a C-linkage prototype for each listed call ahead of the definitions, so a definition whose
// signature differs from its listed one clashes at compile time.
PDK_CALLS_PEOPLE(WINDOWS_DECLARE)
#undef WINDOWS_DECLARE

namespace host::windows {
namespace {

struct State {
    // These sets only observe. The objects belong to their dialog, and the dialog belongs to
    // owned.
    std::set<const void*> dialogs, platforms, controls, tabViews, tabSheets;
    std::vector<std::unique_ptr<OpaqueCocoaWindow>> owned;
    double screenW = 1440, screenH = 900;
};

State& state() {
    static State s;
    return s;
}

} // namespace

OpaqueCocoaWindow* CreateDialog(const std::vector<int>& items, bool withPlatformWindow) {
    State& st = state();
    auto dialog = std::make_unique<OpaqueCocoaWindow>();
    // Without a platform window the item numbers are ignored, so FX_GetDlgCntl later finds no
    // control.
    if (withPlatformWindow) {
        dialog->platform = std::make_unique<PlatformWindow>();
        st.platforms.insert(dialog->platform.get());
        for (int item : items) {
            auto& c = dialog->controls[item];
            // A repeated item number keeps its first control: items 3, 5, 3 make two controls.
            if (c) continue;
            c = std::make_unique<Control>(Control{dialog->platform.get(), item, dialog.get()});
            st.controls.insert(c.get());
        }
    }
    // Taken before the move below, which empties the local pointer but leaves the dialog at the
    // same address.
    OpaqueCocoaWindow* handle = dialog.get();
    st.dialogs.insert(handle);
    st.owned.push_back(std::move(dialog));
    return handle;
}

void DestroyDialog(OpaqueCocoaWindow* dialog) {
    State& st = state();
    // Null or an already destroyed dialog ends here, before anything is read through the pointer.
    if (!st.dialogs.count(dialog)) return;
    for (auto& [item, c] : dialog->controls)
        st.controls.erase(c.get());
    st.platforms.erase(dialog->platform.get());
    if (dialog->tabs) {
        st.tabViews.erase(dialog->tabs.get());
        for (auto& sheet : dialog->tabs->sheets)
            st.tabSheets.erase(sheet.get());
    }
    st.dialogs.erase(dialog);
    // This frees the dialog with everything it owns, so it comes last: the steps above still read
    // through the pointer.
    std::erase_if(st.owned, [dialog](const auto& p) { return p.get() == dialog; });
}

void Reset() {
    // Replacing the whole State empties the handle sets and frees the owned dialogs together.
    state() = State();
}

bool IsDialog(const void* handle) {
    return handle && state().dialogs.count(handle);
}
bool IsPlatformWindow(const void* handle) {
    return handle && state().platforms.count(handle);
}
bool IsControl(const void* handle) {
    return handle && state().controls.count(handle);
}

bool IsTabView(const void* handle) {
    return handle && state().tabViews.count(handle);
}
bool IsTabSheet(const void* handle) {
    return handle && state().tabSheets.count(handle);
}

TabView* MakeTabView(OpaqueCocoaWindow* dialog, const std::vector<std::u16string>& labels) {
    State& st = state();
    if (!IsDialog(dialog)) return nullptr;
    // The old view and its sheets leave the sets before the assignment below frees them; pointers
    // to them are invalid afterwards.
    if (dialog->tabs) {
        st.tabViews.erase(dialog->tabs.get());
        for (auto& sheet : dialog->tabs->sheets)
            st.tabSheets.erase(sheet.get());
    }
    dialog->tabs = std::make_unique<TabView>();
    TabView* view = dialog->tabs.get();
    view->labels = labels;
    for (size_t i = 0; i < labels.size(); ++i) {
        // Each sheet has its own allocation, so its registered address survives growth of the
        // vector.
        view->sheets.push_back(std::make_unique<TabSheet>(TabSheet{view, int(i)}));
        st.tabSheets.insert(view->sheets.back().get());
    }
    view->selected = labels.empty() ? -1 : 0;
    st.tabViews.insert(view);
    return view;
}

PlatformWindow* PlatformOf(const OpaqueCocoaWindow* dialog) {
    return IsDialog(dialog) ? dialog->platform.get() : nullptr;
}

void SetScreenSize(double w, double h) {
    state().screenW = w;
    state().screenH = h;
}

void ScreenSize(double& w, double& h) {
    w = state().screenW;
    h = state().screenH;
}

} // namespace host::windows

using namespace host::windows;

extern "C" void* FX_GetDlgCntl(OpaqueCocoaWindow* dialog, int16_t item, uint32_t) {
    if (!IsDialog(dialog)) return nullptr;
    auto it = dialog->controls.find(item);
    return it == dialog->controls.end() ? nullptr : it->second.get();
}

extern "C" void* MacWindow_OfControl(void* control, uint32_t) {
    return IsControl(control) ? static_cast<Control*>(control)->window : nullptr;
}

extern "C" fxresult MacWindow_SetTitle(void* window, const uint16_t* title, uint32_t) {
    if (!IsPlatformWindow(window)) return 0;
    std::u16string t;
    // A null title counts as empty: the window's title is cleared and the call still succeeds.
    for (const uint16_t* p = title; p && *p; ++p)
        t += char16_t(*p);
    static_cast<PlatformWindow*>(window)->title = t;
    return 1;
}

extern "C" fxresult MacWindow_GetFrame(void* window, double* x, double* y, double* w, double* h, uint32_t) {
    if (!IsPlatformWindow(window)) return 0;
    auto* pw = static_cast<PlatformWindow*>(window);
    // Null outputs are skipped, so a caller may ask for just some of the values.
    if (x) *x = pw->x;
    if (y) *y = pw->y;
    if (w) *w = pw->w;
    if (h) *h = pw->h;
    return 1;
}

extern "C" fxresult MacWindow_SetFrameOrigin(void* window, double x, double y, uint32_t) {
    if (!IsPlatformWindow(window)) return 0;
    auto* pw = static_cast<PlatformWindow*>(window);
    pw->x = x;
    pw->y = y;
    return 1;
}

extern "C" fxresult MacWindow_Display(void* window, uint32_t) {
    if (!IsPlatformWindow(window)) return 0;
    ++static_cast<PlatformWindow*>(window)->displays;
    return 1;
}

extern "C" fxresult MacScreen_GetSize(double* w, double* h, uint32_t) {
    // ScreenSize needs real references, while either output pointer may be null.
    double sw, sh;
    ScreenSize(sw, sh);
    if (w) *w = sw;
    if (h) *h = sh;
    return 1;
}
