// The options dialog of a table-driven tool, shown for a run that may not (or is not to) skip it.
#pragma once

class TMiscKernelMac;

// Shows the kernel's options dialog, modal or modeless; the dialog's Go button runs the tool. The
// result is MiscDialog's: 1 after a modal dialog closed, -1 when a modeless one was opened, 0 when
// nothing ran. A modeless dialog takes over the kernel (it destroys it when it closes); otherwise
// the caller keeps it.
int ShowOptionsDialog(TMiscKernelMac* kernel, bool modal);
