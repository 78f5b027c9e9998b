// The invoke timer.
#include "invoketimer.h"

#include "commandqueue.h"
#include "fxcalls.h"
#include "fxutilregions.h"
#include "pdk_entrypoints.h"

// Runs one pending request from a timer callback. A suite item goes before a host menu item, and
// the timer is stopped before either is run.
void* InvokeTimerHandle = nullptr;
int PendingInvokeItem = 0;
int PendingMenuNumber = 0, PendingMenuItem = 0;

void StopInvokeTimer() {
    if (InvokeTimerHandle) MacTimer_Remove(InvokeTimerHandle, FX_VERSION);
    InvokeTimerHandle = nullptr;
}

void InvokeTimer(void*, void*) {
    if (PendingInvokeItem != 0) {
        StopInvokeTimer();
        const int n = PendingInvokeItem;
        // Cleared before the run, so an item requested during it is not wiped afterwards.
        PendingInvokeItem = 0;
        InvokeMuvoraItem(n);
        return;
    }
    // No host events are ever pending here: the kit offers no call to post one.
    StopInvokeTimer();
    if (PendingMenuNumber != 0) {
        ExecuteOldMenuItem(PendingMenuNumber, PendingMenuItem);
        PendingMenuNumber = PendingMenuItem = 0;
    }
}

void InvokeMuvoraItem(int n) {
    if (n < 1) n = 1;
    EREGION selected{}, document{};
    GetRegions(&selected, &document);
    // Items count from 1 and the host's index from 0, so item 3 is index 2. Without a selected
    // measure the selection goes in as null.
    if (HostExtensionInvoke(nullptr, int16_t(n - 1), selected.start.measure ? &selected : nullptr,
                              &document))
        FX_RedrawMusic(&document, FX_VERSION);
}
