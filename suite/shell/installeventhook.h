// The suite's watch on the host application's keyboard: `InstallEventHook` installs, once, the
// key-event monitor and the menu-spy timer, after the host has listed the suite's last command.
// The monitor builds the suite's menu at the first key event if it does not exist yet; every
// event then goes on to the host.
#pragma once
#include "pdk_events.h"
#include "pdk_types.h"

extern void* KeyMonitor;        // the monitor's handle; null until installed
extern bool EventHookInstalled; // the once-flag

void InstallEventHook(OpaqueCocoaWindow* window);
// The monitor: the event to let the host handle it, or null when the suite consumed it.
const MacKeyEvent* MuvoraKeyMonitor(const MacKeyEvent* event);
