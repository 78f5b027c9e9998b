// What the options dialogs use of the host and the command runner: the user's measurement unit
// (here), the re-entry counters, the metrics-warning flag and the engine the Go button runs the tool
// with (dialogrunstate.h), and the dialog waiting for its OK (commandqueue.h). Showing a sub-dialog's
// options is registered here with the action options.
#pragma once
#include "commandqueue.h"   // NextOkDialogHandle/Data: a dialog waiting for its OK, and its kernel
#include "dialogrunstate.h" // InMisc, warnedEM, OptionsDialogRunner

// The measurement unit the user chose in the host ('pfgp'), 1 to 6.
int UserMeasurementUnit();
