// The options dialog's procedure and what it shares with the command runner: the dialog resource
// check, the re-entry counters, the dialog waiting for its OK, the metrics-warning flag, and the
// engine the Go button runs the tool with.
#pragma once
#include "commandqueue.h" // NextOkDialogHandle/Data: a dialog waiting for its OK, and its kernel
#include "miscdialog.h"   // InMisc: per tool, inside MiscDialog or a sub-dialog
#include "pdk_types.h"

#include <string>

class TMiscKernel;
class TMiscKernelMac;

// The dialog procedure given to the host; `kernel` is the dialog's TMiscKernelMac.
bool MiscDialogProc(OpaqueCocoaWindow* window, unsigned int message, long wparam, long lparam, void* kernel);
// Whether the tool's dialog resource is in the plug-in's bundle.
bool DetermineIfCocoaDlg(int tool);
// The resource file of a dialog for the plug-in executable at that path; empty outside a bundle.
std::string DialogResourcePath(const std::string& executable, int resource);

// Parts of a command message; the host window of a dialog is the dialog itself.
inline long GET_WM_COMMAND_ID(long wparam, long) {
    return wparam;
}
inline long GET_WM_COMMAND_CMD(long, long lparam) {
    return (lparam >> 16) & 0xFFFF;
}
inline long GET_WM_COMMAND_SENDER(long, long lparam) {
    return lparam & 0xFFFF;
}
inline OpaqueCocoaWindow* GetFXWND(OpaqueCocoaWindow* window) {
    return window;
}

constexpr int kDialogResourceBase = 10000;

extern bool warnedEM; // the tools' once-per-run metrics warning was shown

// What the Go button needs of the command runner: the engine (the tool run, in one undo edit) and
// whether a running job or a pending simulated command keeps the dialog open. Unset, Go saves the
// options and runs nothing.
struct TOptionsDialogRunner {
    int (*engine)(TMiscKernelMac* kernel, int tool, int variant, int param, bool startUndo,
                  bool showErrors) = nullptr;
    bool (*keepOpen)() = nullptr;
};
extern TOptionsDialogRunner OptionsDialogRunner;

// The measurement unit the user chose in the host ('pfgp'), 1 to 6.
int UserMeasurementUnit();
