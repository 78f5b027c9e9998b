// Running one table-driven tool code: the per-run kernel with its options, then the tool at once
// or its options dialog.
#pragma once
#include "pdk_types.h"
#include "dialogrunstate.h"
#include "tdata.h"

// Runs tool code mod 100 in variant code / 100. defaultsOnly keeps the table defaults instead of
// the saved options, skipOptions runs without the dialog when the tool allows it, modeless allows
// a modeless dialog, preset (when given) replaces all thirty option values, startUndo opens the
// host undo edit. 0 when the tool is already running or a direct run returned 0, the engine's
// result for a direct run, 1 after a modal dialog, -1 when a modeless dialog was opened.
int MiscDialog(OpaqueCocoaWindow* window, int code, bool defaultsOnly, bool skipOptions, bool modeless,
               TData (*preset)[kOptionValues], bool startUndo);

// The page a run with preset options starts from, as if its tab had been shown at Go; 1 unless the
// caller sets it for one run.
extern int PresetPage;
