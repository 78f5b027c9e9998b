// The kit's calls on the view tree and on tab views of headless dialogs.
#include "people/headlesswindow.h"

#include "store/kitcalls.h"

using namespace host::windows;

namespace {

// Null stands for every view that IsTabView rejects, so each caller needs one test before giving
// its own fallback value.
TabView* TabsOf(void* view) {
    return IsTabView(view) ? static_cast<TabView*>(view) : nullptr;
}

// The sign is tested before the cast to size_t. With three sheets, 0 to 2 pass while -1 and 3 are
// refused.
bool IsSheet(const TabView& tabs, int32_t sheet) {
    return sheet >= 0 && size_t(sheet) < tabs.sheets.size();
}

} // namespace

// Climbs one step per call: a control answers with the sheet its state names, a sheet with its
// stored view, and anything else with null.
extern "C" void* MacView_Superview(void* view, uint32_t) {
    HOST_KIT_CALL(MacView_Superview);
    if (IsControl(view)) {
        auto* control = static_cast<Control*>(view);
        const int sheet = control->state.sheet;
        if (sheet < 0) return nullptr;
        OpaqueCocoaWindow* dialog = control->dialog;
        if (!dialog || !dialog->tabs || !IsSheet(*dialog->tabs, sheet)) return nullptr;
        return dialog->tabs->sheets[size_t(sheet)].get();
    }
    if (IsTabSheet(view)) return static_cast<TabSheet*>(view)->view;
    return nullptr;
}

extern "C" int32_t MacTabView_Count(void* view, uint32_t) {
    HOST_KIT_CALL(MacTabView_Count);
    TabView* tabs = TabsOf(view);
    return tabs ? int32_t(tabs->sheets.size()) : 0;
}

extern "C" int32_t MacTabView_Selected(void* view, uint32_t) {
    HOST_KIT_CALL(MacTabView_Selected);
    TabView* tabs = TabsOf(view);
    // -1 keeps "no tab view" distinct from index 0, the first sheet.
    return tabs ? tabs->selected : -1;
}

extern "C" fxresult MacTabView_Select(void* view, int32_t sheet, uint32_t) {
    HOST_KIT_CALL(MacTabView_Select);
    TabView* tabs = TabsOf(view);
    // A refused index leaves the earlier selection in place.
    if (!tabs || !IsSheet(*tabs, sheet)) return 0;
    tabs->selected = sheet;
    return 1;
}

extern "C" fxresult MacTabView_SetLabel(void* view, int32_t sheet, const uint16_t* label, uint32_t) {
    HOST_KIT_CALL(MacTabView_SetLabel);
    TabView* tabs = TabsOf(view);
    if (!tabs || !IsSheet(*tabs, sheet)) return 0;
    // The index was checked against sheets, so labels must hold at least as many elements as
    // sheets.
    tabs->labels[size_t(sheet)] = UnitsText(label);
    return 1;
}

HOST_REQUIRE_KIT_CALLS(kTabCalls, PDK_CALLS_TABS)
