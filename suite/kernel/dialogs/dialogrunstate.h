// What a tool's run, its options dialog and the command runner share: the per-tool re-entry
// counters, the runs the Go buttons started, the metrics-warning flag and the engine Go runs with.
#pragma once

class TMiscKernelMac;

// Per tool: how many runs are in progress.
constexpr int kInMiscSlots = 100;
extern int InMisc[kInMiscSlots];

// The runs the options dialogs' Go buttons started, and how many of them succeeded: what a dialog
// did, which the result of a dialog run (1 or -1 whatever the user pressed) does not tell.
struct TDialogRuns {
    int started = 0;
    int succeeded = 0;
};
extern TDialogRuns DialogRuns;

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
