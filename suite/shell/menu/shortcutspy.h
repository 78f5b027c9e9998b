// `ShortcutSpy`: the one-second timer that keeps trying to build the suite's menu after the host
// has listed the suite's commands. It stops itself once the menu exists or after 121 ticks.
#pragma once
#include "pdk_events.h"

constexpr int kSpyMostTicks = 121;

extern void* SpyTimer;            // the timer's handle; null when not installed
extern MacTimerProc SpyTimerProc; // the callback it was installed with; null when not installed
extern int SpyTicks;              // ticks counted so far

void ShortcutSpy(void* timer, void* data);
// Installs the timer: first tick at once, then every second.
void InstallShortcutSpy();
// Removes the timer if it is installed and forgets its handles.
void RemoveShortcutSpy();
