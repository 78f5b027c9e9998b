// The dialog branch of running a tool: the tool's options dialog opened on its kernel, modal or
// modeless; the end of every modeless options dialog still open when the suite stops; and the
// procedure the dialogs run on.
#pragma once
#include "pdk_types.h"

class TMiscKernelMac;

// Opens the dialog of the kernel's tool. 1 after a modal dialog closed, -1 when a modeless dialog
// was opened (its kernel then lives until the dialog goes and must not be touched after this
// returns), 0 when the dialog resource is missing (the user is told; nothing ran).
int ShowOptionsDialog(TMiscKernelMac* kernel, bool modal, OpaqueCocoaWindow* parent = nullptr);
// Ends every open modeless options dialog, destroying its kernel once.
void EndOpenOptionsDialogs();
// Forgets a modeless dialog's kernel (its dialog went).
void ForgetOptionsDialog(TMiscKernelMac* kernel);
// The number of modeless options dialogs open.
int OpenOptionsDialogs();

// The dialog procedure given to the host; `kernel` is the dialog's TMiscKernelMac.
bool MiscDialogProc(OpaqueCocoaWindow* window, unsigned int message, long wparam, long lparam, void* kernel);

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
