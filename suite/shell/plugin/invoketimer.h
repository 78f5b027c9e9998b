// A menu item or an old-style host menu item run from an event-loop timer, after the call that
// asked for it has returned. Nothing in the suite starts the timer; it is kept for the commands
// that may want it.
#pragma once
#include "pdk_types.h"

// The timer's handle while it is installed (null otherwise), and what it is to run.
extern void* InvokeTimerHandle;
extern int PendingInvokeItem;                  // the suite's menu item (1-based), 0 = none
extern int PendingMenuNumber, PendingMenuItem; // an old-style host menu item, menu 0 = none

// The timer's callback: runs the pending item (InvokeMuvoraItem), else the pending old-style host
// menu item; each is run once, and the timer stops.
void InvokeTimer(void* timer, void* data);
// Removes the timer and forgets its handle.
void StopInvokeTimer();
// Invokes the suite's menu item n (below 1 counts as 1) with the host's current regions, and
// redraws the document region when it ran.
void InvokeMuvoraItem(int n);
