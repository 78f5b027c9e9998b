// Installing the key-event monitor and the menu-spy timer, and the monitor itself.
#include "installeventhook.h"

#include "extensions.h"
#include "fxcalls.h"
#include "hostboundary.h"
#include "lookintomenu.h"
#include "shortcutspy.h"

// Starts the keyboard watch once and uses each key event as a chance to build the suite's menu,
// trying again until MenuCreated is set. The event itself is passed on unchanged.
void* KeyMonitor = nullptr;
bool EventHookInstalled = false;

const MacKeyEvent* MuvoraKeyMonitor(const MacKeyEvent* event) {
    AtHostBoundary([] {
        if (!MenuCreated) LookIntoMenu(false, false);
    });
    return event;
}

void InstallEventHook(OpaqueCocoaWindow* window) {
    if (EventHookInstalled) return;
    EventHookInstalled = true;
    KeyMonitor = MacKeys_AddMonitor(kMacEventMaskKeys, MuvoraKeyMonitor, FX_VERSION);
    InstallShortcutSpy();
}
