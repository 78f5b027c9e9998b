// The state of the command being invoked (re-entry counts, the keyboard at the invoke) and the
// queue of host menu commands that tools ask for, run after each tool and command.
#pragma once
#include <cstdint>

// Per menu record: how many runs of its code are in progress further up the call chain.
constexpr int kInPlugInsSlots = 81;
extern int InPlugIns[kInPlugInsSlots];

// The keyboard at the invoke: Option (with general option 5) skips the options dialog; Shift and
// Option together are the macro buttons.
extern bool skipoptions;
extern bool macrobuttons;

// Modifier keys as the invoke reads them from the key map's second word.
struct TInvokeKeys {
    bool command = false, shift = false, option = false;
};
TInvokeKeys ReadInvokeKeys();

// The host-command queue, three deep: an item above 100 is a four-character host command, 1 to
// 100 an item of the old-style menu given by the menu number; 0 = empty.
extern int SimulateMenuNum, SimulateMenuItem;
extern int NextMenuID, NextMenuItem;
extern int SecondNextMenuID, SecondNextMenuItem;

// Host command tags, most significant byte first.
constexpr int32_t HostCommand(char a, char b, char c, char d) {
    return int32_t((uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) |
                   uint32_t(uint8_t(d)));
}
// Executes a four-character host command, or an old-style menu item (menu, item); the host's
// answer is not used.
void ExecuteHostCommand(int32_t command);
void ExecuteOldMenuItem(int menu, int item);

// Moves the queue up by one entry.
void ShiftSimulationQueue();
// Runs the queued host commands (closing open edits first), then lets a running part-distribution
// job take its steps; true.
bool CheckSimulateMenuNum();
// The job's steps, each followed by the host commands it queued, until it ends: opens the undo
// edit "MV Smart Explosion" when none is open, asks for the step, destroys the job at its end,
// closes every host edit and runs the queue. The steps run in a loop, so a job of any length takes
// one stack frame; a step asked for while the loop runs (from a tool inside a step) is left to the
// loop. Nothing without a job. 0.
int HandlePartDistributionStep();
// Ends the running job after the step that reported its end: a failed job's open undo edit is
// rolled back, its queue emptied and the failure kept for the run; a job that succeeded says it is
// done; `failed` ends it as a failed one whatever it reports. Nothing without a job.
void EndPartDistribution(bool failed = false);
// Whether a job ended failed since the last call; forgets it.
bool TakePartDistributionFailure();

// A waiting options dialog whose OK button the next invoke presses (New Spacing's second step on
// hosts before year 2004), and its kernel; null when none waits.
struct OpaqueCocoaWindow;
extern OpaqueCocoaWindow* NextOkDialogHandle;
extern void* NextOkDialogData;
// Presses the waiting dialog's OK (its command message for item 1); set by the dialog runtime.
extern void (*PressWaitingOK)(OpaqueCocoaWindow* dialog, void* data);
// Empties the queue.
void ClearSimulationQueue();
// A part-distribution job runs or a host command waits in the queue.
bool JobOrCommandPending();
