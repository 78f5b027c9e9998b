// The hot-key commands and the spacing keys.
#include "hotkeys.h"

#include "callform.h"
#include "ddef.h"
#include "fxcalls.h"
#include "fxutilregions.h"
#include "installeventhook.h"
#include "optionstring.h"
#include "suiteglobals.h"

// Runs tools straight from the keyboard. Each command loads the tool's saved options into the
// shared HotData, overwrites a few elements and passes the array to callform as the preset. The
// load has to come first, because it would otherwise wipe the key's own settings. The keys arrive
// through two hooks that are filled during static initialisation.
TData HotData[kOptionValues];

namespace {

constexpr int kAlignTool = 29, kAddRemoveTool = 4, kExpandTool = 18, kCompressTool = 19, kCrossStaffTool = 85;
// General options (elements of Options).
constexpr int kAlignStep = 1;      // 2 "Dynamics align hotkeys move by"
constexpr int kSpacingStep = 2;    // 3 "Spacing hotkeys stepping"
constexpr int kAddRemoveSpace = 3; // 4 "Spacing hotkeys add/remove space (rather than expand/compress)"

void LoadHotData(int tool) {
    LoadOptions(Dialog[tool], tool, 1, HotData, nullptr, nullptr, nullptr);
}

void RunHotData(int code) {
    callform(nullptr, code, false, true, true, &HotData, true);
    // The result of callform is not looked at, so the redraw also follows a run that was refused.
    FX_RedrawMusic(nullptr, FX_VERSION);
}

void CrossStaff(int next) {
    LoadHotData(kCrossStaffTool);
    // The value is the zero-based position in that list: 0 for Previous, 1 for Next.
    HotData[10].val = next; // "Cross Notes To Which Staff:[Previous,Next]"
    RunHotData(100 + kCrossStaffTool);
}

// The lambda runs for its side effect, setting both hooks; the constant only gives it a place to
// run.
const bool kHooksSet = [] {
    HotKeyAction = RunHotKey;
    SpacingHotKeys = [](uint64_t flags, int key) {
        return ProcessMainMuvoraHotKeys2014((unsigned long)flags, key);
    };
    return true;
}();

} // namespace

void HotKeyAlign(int direction) {
    LoadHotData(kAlignTool);
    HotData[5].val = 1;                                   // alignment mode
    // With a step of 6, keypad minus gives -6 and the star gives 0.
    HotData[4].val = direction * Options[kAlignStep].val; // "Move vertically:"
    RunHotData(100 + kAlignTool);
}

void HotKeyExpand(int amount, bool modifier, int mode) {
    EREGION selected{}, document{};
    GetRegions(&selected, &document);
    // A start measure of 0 is taken as no selection, and HotData is left untouched.
    if (selected.start.measure == 0) return;
    // Modes 0 and 1 add or remove space regardless of the general option. In mode 2 the option
    // decides and the modifier reverses it: with the option on, holding Control expands or
    // compresses instead.
    const bool addRemove = mode != 2 || ((Options[kAddRemoveSpace].val != 0) != modifier);
    LoadHotData(addRemove ? kAddRemoveTool : amount > 0 ? kExpandTool : kCompressTool);
    HotData[0].val = amount;
    if (addRemove) HotData[1].val = mode;
    RunHotData(addRemove ? 100 + kAddRemoveTool : 100 + kExpandTool);
}

bool ProcessMainMuvoraHotKeys2014(unsigned long flags, int keyCode) {
    if (!IsSpacingHotKey(flags, keyCode)) return false;
    const bool option = flags & kMacModOption, control = flags & kMacModControl;
    const int mode = option ? (control ? 0 : 1) : 2;
    const bool modifier = option || control;
    const int step = Options[kSpacingStep].val;
    if (keyCode == kKeypadPlus) {
        HotKeyExpand(step, modifier, mode);
        return true;
    }
    if (keyCode == kKeypadMinus) {
        // The sign carries the direction: a step of 12 arrives in HotKeyExpand as -12.
        HotKeyExpand(-step, modifier, mode);
        return true;
    }
    return false;
}

void RunHotKey(int keyCode) {
    switch (keyCode) {
    case kArrowUp:
        CrossStaff(0);
        break;
    case kArrowDown:
        CrossStaff(1);
        break;
    case kKeypadStar:
        HotKeyAlign(0);
        break;
    case kKeypadPlus:
        HotKeyAlign(1);
        break;
    case kKeypadMinus:
        HotKeyAlign(-1);
        break;
    default:
        break;
    }
}
