// Installing the key-event monitor and the menu-spy timer, and the monitor itself.
#include "installeventhook.h"

#include <iterator>

#include "extensions.h"
#include "fxcalls.h"
#include "hostboundary.h"
#include "lookintomenu.h"
#include "shortcutspy.h"

// Filters the host's key events so that a hot key runs on its release. Handle first tries to build
// the menu, then saves or restores the selection around a keypad "+", and then claims a hot key's
// press by setting its pending flag. The release clears that flag and calls HotKeyAction; other
// releases are offered to SpacingHotKeys. Returning null swallows the event, returning the event
// passes it on.
void* KeyMonitor = nullptr;
bool EventHookInstalled = false;
void (*HotKeyAction)(int keyCode) = nullptr;
bool (*SpacingHotKeys)(uint64_t modifierFlags, int keyCode) = nullptr;

namespace {

// The selection kept at a keypad "+" press, for this long.
constexpr double kKeepSelectionSeconds = 10.0;

struct TPreserved {
    EREGION selected{}, document{};
    double time = 0;
};
TPreserved preserved;

// One pending flag per hot key, set by its consumed press.
constexpr uint16_t kHotKeys[] = {kArrowUp, kArrowDown, kKeypadStar, kKeypadPlus, kKeypadMinus};
bool pending[std::size(kHotKeys)] = {};

int HotKeyIndex(uint16_t key) {
    for (size_t i = 0; i < std::size(kHotKeys); ++i)
        if (kHotKeys[i] == key) return int(i);
    return -1;
}

bool Held(uint64_t flags, uint64_t bit) {
    return (flags & bit) != 0;
}

// Whether the key comes with its hot key's modifiers.
bool HotCombination(const MacKeyEvent& e) {
    const uint64_t f = e.modifierFlags;
    const bool command = Held(f, kMacModCommand) && !Held(f, kMacModShift) && !Held(f, kMacModControl);
    const bool optionAlone = Held(f, kMacModOption) && !Held(f, kMacModCommand) && !Held(f, kMacModShift) &&
                             !Held(f, kMacModControl);
    switch (e.keyCode) {
    case kArrowUp:
    case kArrowDown:
        return optionAlone;
    case kKeypadStar:
        // Option is not checked here, so Command with keypad "*" counts with or without it.
        return command;
    case kKeypadPlus:
    case kKeypadMinus:
        return command && Held(f, kMacModOption);
    default:
        return false;
    }
}

void KeepSelection(const MacKeyEvent& e) {
    EREGION current{}, selected{}, document{};
    if (e.type == kMacEventKeyDown) {
        FX_GetCurERegions(&current, &selected, &document, FX_VERSION);
        // A press without a selection leaves the one stored earlier in place.
        if (selected.start.measure > 0) preserved = {selected, document, e.timestamp};
        return;
    }
    if (e.timestamp - preserved.time > kKeepSelectionSeconds) return;
    FX_GetCurERegions(&current, &selected, &document, FX_VERSION);
    // The same document end is required, so that the selection is not put into a document of
    // another length.
    if (selected.start.measure == 0 && preserved.selected.start.measure > 0 &&
        document.end.measure == preserved.document.end.measure &&
        document.end.slot == preserved.document.end.slot)
        FX_SetCurERegionMac(&preserved.selected, FX_VERSION);
}

// A press of a hot key is taken only when there is a document with a selection to work on.
bool CanRunHotKey() {
    if (FX_GetWindowCount(FX_VERSION) < 1 || FX_GetCurrentHostDocument(FX_VERSION) == 0) return false;
    EREGION current{}, selected{}, document{};
    FX_GetCurERegions(&current, &selected, &document, FX_VERSION);
    return selected.start.measure != 0;
}

const MacKeyEvent* Handle(const MacKeyEvent* event) {
    if (!MenuCreated) LookIntoMenu(false, false);
    if (!event || (event->type != kMacEventKeyDown && event->type != kMacEventKeyUp)) return event;
    const MacKeyEvent& e = *event;
    if (e.keyCode == kKeypadPlus) KeepSelection(e);
    const int hot = HotKeyIndex(e.keyCode);
    if (hot >= 0 && HotCombination(e)) {
        if (e.type == kMacEventKeyDown) {
            // An unclaimed press goes to the host, and with no pending flag its release does too.
            if (!CanRunHotKey()) return event;
            pending[hot] = true;
            return nullptr;
        }
        if (!pending[hot]) return event;
        pending[hot] = false;
        if (HotKeyAction) HotKeyAction(e.keyCode);
        return nullptr;
    }
    // Presses of other keys reach the host even when SpacingHotKeys later takes the release.
    if (e.type == kMacEventKeyDown) return event;
    return SpacingHotKeys && SpacingHotKeys(e.modifierFlags, e.keyCode) ? nullptr : event;
}

} // namespace

const MacKeyEvent* MuvoraKeyMonitor(const MacKeyEvent* event) {
    return AtHostBoundary(event, [&] { return Handle(event); });
}

void ResetKeyHook() {
    preserved = TPreserved{};
    for (bool& p : pending)
        p = false;
}

bool IsSpacingHotKey(uint64_t modifierFlags, int keyCode) {
    return (keyCode == kKeypadPlus || keyCode == kKeypadMinus) && Held(modifierFlags, kMacModShift) &&
           !Held(modifierFlags, kMacModCommand);
}

bool IsHotKey(uint64_t modifierFlags, uint16_t keyCode) {
    // HotCombination reads only the key code and modifiers, so the type and time given here do not
    // matter.
    const MacKeyEvent press{kMacEventKeyUp, keyCode, modifierFlags, 0};
    return (HotKeyIndex(keyCode) >= 0 && HotCombination(press)) || IsSpacingHotKey(modifierFlags, keyCode);
}

void InstallEventHook(OpaqueCocoaWindow* window) {
    if (EventHookInstalled) return;
    // Set before the monitor is added, so a nested call cannot add a second one.
    EventHookInstalled = true;
    KeyMonitor = MacKeys_AddMonitor(kMacEventMaskKeys, MuvoraKeyMonitor, FX_VERSION);
    InstallShortcutSpy();
}
