// The kit's stand-ins for the platform's event loop: timers on the host's clock and the
// application's key-event monitor. Menus, timers and monitors are opaque host handles.
#pragma once
#include <cstdint>

// A timer's callback: the timer's handle and the data given when it was installed.
using MacTimerProc = void (*)(void* timer, void* userData);

// Event types of a key event and the mask bits that ask a monitor for them (1 << type).
constexpr uint16_t kMacEventKeyDown = 10;
constexpr uint16_t kMacEventKeyUp = 11;
constexpr uint64_t kMacEventMaskKeys = (uint64_t(1) << kMacEventKeyDown) | (uint64_t(1) << kMacEventKeyUp);

// Modifier bits of a key event.
constexpr uint64_t kMacModShift = 0x20000;
constexpr uint64_t kMacModControl = 0x40000;
constexpr uint64_t kMacModOption = 0x80000;
constexpr uint64_t kMacModCommand = 0x100000;

struct MacKeyEvent {
    uint16_t type;          // kMacEventKeyDown, kMacEventKeyUp, or another event type
    uint16_t keyCode;       // the keyboard's key code (69 keypad "+", 125 down arrow...)
    uint64_t modifierFlags; // kMacMod* bits
    double timestamp;       // seconds on the host's clock
};

// A key monitor: returns the event to let the host handle it, or null to consume it.
using MacKeyMonitor = const MacKeyEvent* (*)(const MacKeyEvent* event);
