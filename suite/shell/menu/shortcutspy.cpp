// The menu-spy timer.
#include "shortcutspy.h"

#include "extensions.h"
#include "fxcalls.h"
#include "hostboundary.h"
#include "lookintomenu.h"

// Retries the menu scan once a second until the menu exists or the tick limit is reached; the
// timer handle doubles as the installed flag.
void* SpyTimer = nullptr;
MacTimerProc SpyTimerProc = nullptr;
int SpyTicks = 0;

void ShortcutSpy(void* timer, void* data) {
    ++SpyTicks; // counted first: a scan that fails still uses up its tick
    AtHostBoundary([] { LookIntoMenu(false, false); });
    if (MenuCreated || SpyTicks >= kSpyMostTicks) RemoveShortcutSpy();
}

void InstallShortcutSpy() {
    if (SpyTimer) return;
    SpyTimerProc = ShortcutSpy;
    SpyTimer = MacTimer_Install(0.0, 1.0, SpyTimerProc, nullptr, FX_VERSION);
    if (!SpyTimer) SpyTimerProc = nullptr;
}

void RemoveShortcutSpy() {
    // HostExtensionTerminate calls this too, possibly after the timer has removed itself, hence
    // the null test.
    if (SpyTimer) MacTimer_Remove(SpyTimer, FX_VERSION);
    SpyTimer = nullptr;
    SpyTimerProc = nullptr;
}
