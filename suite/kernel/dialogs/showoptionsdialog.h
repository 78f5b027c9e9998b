// The dialog branch of running a tool: the tool's options dialog opened on its kernel, modal or
// modeless; and the end of every modeless options dialog still open when the suite stops.
#pragma once
#include "pdk_types.h"

class TMiscKernelMac;

// Opens the dialog of the kernel's tool. 1 after a modal dialog closed, -1 when a modeless dialog
// was opened (its kernel then lives until the dialog goes and must not be touched after this
// returns), 0 when the dialog resource is missing (the user is told; nothing ran).
int ShowOptionsDialog(TMiscKernelMac* kernel, bool modal, OpaqueCocoaWindow* parent = nullptr);
// Ends every open modeless options dialog, destroying its kernel once.
void EndOpenOptionsDialogs();
// Tells the user that the dialog resource is not in the bundle.
void MissingResource(int resource);
// Forgets a modeless dialog's kernel (its dialog went).
void ForgetOptionsDialog(TMiscKernelMac* kernel);
// The number of modeless options dialogs open.
int OpenOptionsDialogs();
