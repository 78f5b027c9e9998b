// The suite's watch on the host application's keyboard: `InstallEventHook` installs, once, the
// key-event monitor and the menu-spy timer, after the host has listed the suite's last command.
// The monitor builds the suite's menu at the first key event if it does not exist yet, keeps the
// selection across the host's keypad "+", and runs the five hot keys on their release (without a
// dialog, on the selection): Option-Up and Option-Down (Cross-Staff to the staff above or below),
// Command-keypad "*" and Command-Option-keypad "+" / "-" (Align/Move); other key releases go to
// the spacing keys (Shift with keypad "+" or "-").
#pragma once
#include <cstdint>

#include "pdk_events.h"
#include "pdk_types.h"

extern void* KeyMonitor;        // the monitor's handle; null until installed
extern bool EventHookInstalled; // the once-flag

// Host keyboard key codes of the hot keys.
constexpr uint16_t kKeypadStar = 67, kKeypadPlus = 69, kKeypadMinus = 78, kArrowDown = 125, kArrowUp = 126;

void InstallEventHook(OpaqueCocoaWindow* window);
// The monitor: the event to let the host handle it, or null when the suite consumed it.
const MacKeyEvent* MuvoraKeyMonitor(const MacKeyEvent* event);
// Forgets pending hot keys and the preserved selection.
void ResetKeyHook();
// Whether the monitor takes a press of the key with these modifiers as a hot key: one of the five
// with its modifiers, or a spacing key (Shift without Command, with keypad "+" or "-").
bool IsHotKey(uint64_t modifierFlags, uint16_t keyCode);
bool IsSpacingHotKey(uint64_t modifierFlags, int keyCode);

// The hot keys' work, which runs tools through the plug-in's command road; set when the plug-in
// loads. HotKeyAction gets the key code of a released hot key; SpacingHotKeys every other release
// (ProcessMainMuvoraHotKeys2014), true when it handled the key. Nothing runs while they are null.
extern void (*HotKeyAction)(int keyCode);
extern bool (*SpacingHotKeys)(uint64_t modifierFlags, int keyCode);
