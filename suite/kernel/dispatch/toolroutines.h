// The tools' own routines, as the kernel reaches them. They live in the tool layers above the
// kernel, so the kernel only holds a table that the layer on top fills at load: a tool without an
// entry tells the user it is not available and fails, which rolls the run's mass edit back and
// leaves the document as it was.
#pragma once
#include <vector>

#include "eu16string.h"
#include "tdata.h"

class TMiscKernel;
struct TEntryStep;
struct TLoop2Step;

// A tool's routine: the kernel of the run (its tool, variant, page, options and region are set)
// and the run's param; true when it succeeded.
using TToolRoutine = bool (*)(TMiscKernel& kernel, int param);

// The routine of a tool, in place of any earlier one; null removes it.
void SetToolRoutine(int tool, TToolRoutine routine);
TToolRoutine ToolRoutine(int tool);

// The spacing tools' per-measure step of the region driver (TMiscKernel::DoMeasureStuff), from the
// tool layers; without one the step only writes the measure's specification back.
using TMeasureStep = void (*)(TMiscKernel& kernel, bool& done, int pass);
void SetMeasureStep(TMeasureStep step);
TMeasureStep MeasureStep();
// A tool's work on one entry of a region driver, for tools of the layers above the kernel; true
// when it changed the entry (the driver then saves the frame).
using TEntryRoutine = bool (*)(TMiscKernel& kernel, TEntryStep& step);
using TLoop2Routine = bool (*)(TMiscKernel& kernel, TLoop2Step& step);
// A tool's work on one staff of a measure of the first region driver, in place of its entry walk
// (the step's staff, slot, measure and window are set).
using TStaffRoutine = void (*)(TMiscKernel& kernel, TEntryStep& step);
void SetStaffRoutine(int tool, TStaffRoutine routine);
TStaffRoutine StaffRoutine(int tool);
void SetEntryRoutine(int tool, TEntryRoutine routine);
TEntryRoutine EntryRoutine(int tool);
void SetLoop2Routine(int tool, TLoop2Routine routine);
TLoop2Routine Loop2Routine(int tool);
// New Spacing's squeeze of notes that run past their barline (the spacing tools').
void SetExtraNotesRoutine(TEntryRoutine routine);
TEntryRoutine ExtraNotesRoutine();

// The lines of an options dialog's text-expression list (tools 70 and 73) from the text tools, for
// the options the dialog holds; without it the list shows the catalogue's texts as they are.
using TExpressionListRoutine = std::vector<eu16string> (*)(int tool, const TData (&options)[kOptionValues]);
void SetExpressionListRoutine(TExpressionListRoutine routine);
TExpressionListRoutine ExpressionListRoutine();

// Loads the text tools' sort tables and prepares the catalogue's sort records, which tell the
// definitions set in a music font; without it the records keep what they hold.
using TSortRecordsRoutine = void (*)();
void SetSortRecordsRoutine(TSortRecordsRoutine routine);
TSortRecordsRoutine SortRecordsRoutine();

// The command's title as the undo list and messages show it: the tool's name in the language of
// the user interface, without its "..." and its '&'.
eu16string ToolTitle(int tool, int variant);

// `"<title>" is not available yet.` (German too), for a tool without a routine or a page of one
// that has none (Pitches Used beyond its first page); false, for the caller to return.
bool ToolNotAvailable(int tool, int variant);
// The same for a command that is not a table-driven tool, by its two titles.
bool CommandNotAvailable(const wchar_t* english, const wchar_t* german);
