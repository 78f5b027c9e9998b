// The tools' own routines, as the kernel reaches them. They live in the tool layers above the
// kernel, so the kernel only holds a table that the layer on top fills at load: a tool without an
// entry (or whose routine is not built yet) tells the user so and fails, which rolls the run's mass
// edit back and leaves the document as it was.
#pragma once
#include "eu16string.h"

class TMiscKernel;
struct TEntryStep;

// A tool's routine: the kernel of the run (its tool, variant, page, options and region are set)
// and the run's param; true when it succeeded.
using TToolRoutine = bool (*)(TMiscKernel& kernel, int param);

// The routine of a tool, in place of any earlier one; null removes it.
void SetToolRoutine(int tool, TToolRoutine routine);
TToolRoutine ToolRoutine(int tool);

// A tool's work on one entry of the region drivers (the step's entry, frame and place are set):
// true when it changed the frame (Find: when the entry matches).
using TEntryRoutine = bool (*)(TMiscKernel& kernel, TEntryStep& step);
void SetEntryRoutine(int tool, TEntryRoutine routine);
TEntryRoutine EntryRoutine(int tool);
// New Spacing's squeeze of notes that run past their barline (the spacing tools').
void SetExtraNotesRoutine(TEntryRoutine routine);
TEntryRoutine ExtraNotesRoutine();

// The command's title as the undo list and messages show it: the tool's name in the language of
// the user interface, without its "..." and its '&'.
eu16string ToolTitle(int tool, int variant);

// `"<title>" is not available yet.` (German too); false, for the caller to return.
bool ToolNotAvailable(int tool, int variant);
// The same for the tool being run (the engine's current run).
bool ToolNotAvailable();
// The tool and variant of the run in progress, for routines that are not handed the kernel; it
// also forgets that a routine reported itself unavailable.
void SetRunningTool(int tool, int variant);
// A routine of the run in progress said it is not available (for routines without a result).
bool RoutineUnavailable();
// The same for a command that is not a table-driven tool, by its two titles.
bool CommandNotAvailable(const wchar_t* english, const wchar_t* german);
// `"<title>" needs its dialog, which is not available yet.`
void ToolNeedsDialog(int tool, int variant);
