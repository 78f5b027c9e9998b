// Undo edits and mass edits over the store's journal. Every open edit is one journal level:
// undo edits (named, counted by depth) and mass edits (progress, scripted cancel) nest inside each
// other in any order; ending an edit commits it into the enclosing one, cancelling rolls it back,
// and an edit that ends or is cancelled takes the edits opened inside it along.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pdk_types.h"

namespace host {

// Undo edits. Start returns the new depth.
int StartUndoEdit(std::string name);
bool EndUndoEdit();    // false when no undo edit is open
bool CancelUndoEdit(); // rolls the innermost undo edit back; false when none is open
int UndoDepth();
// Work that runs when the outermost undo edit ends, inside it (the entry frames drop the details
// no entry holds any more).
void AddEndOfEditSweep(void (*sweep)());
// The journal level of the outermost open undo edit (the levels an edit's end sweeps from); the
// depth of the journal when none is open.
size_t OutermostUndoLevel();
// The whole of one command's run, the steps of a job it starts included: one journal level under
// its edits, so that a run that fails rolls back everything it did, the undo edits it committed too.
// End(true) keeps the run's work, End(false) rolls it back; false when no run is open.
void BeginCommandRun();
bool EndCommandRun(bool keep);
// Whether the open command run has changed the document so far (a record it wrote holds other
// bytes than before, or it added or removed one); true when no run is open, as after a document was
// opened in its course, where what it did cannot be told from what was there.
bool CommandRunChanged();
// Names of the committed undo edits, in the order they ended.
const std::vector<std::string>& CommittedEdits();

// Mass edits. Handles are never reused; an unknown or closed handle is refused.
FXMassEditHandle StartMassEdit(const EREGION* region, int32_t steps);
// False when the handle is not open or the mass edit was cancelled (by the script).
bool MassEditProgress(FXMassEditHandle handle, int32_t step, int32_t staff, int32_t measure);
bool EndMassEdit(FXMassEditHandle handle, bool cancelled);
int MassEditDepth();

// What a progress call shows: the innermost undo edit's name, the step and the steps announced.
struct ProgressReport {
    std::string title;
    int32_t step = 0;
    int32_t steps = 0;
    int32_t staff = 0;
    int32_t measure = 0;
};
// Where progress goes (none: silent, the default).
void SetProgressSink(std::function<void(const ProgressReport&)> sink);
// The `call`-th progress call from now (1 = the next) answers "cancelled"; 0 withdraws the script.
void CancelAtProgress(int call);
// Where the scripted cancel struck: the progress call it answered, counted from the script (0 when
// it has not struck), the steps its mass edit had done before, and what that call reported. A new
// script forgets it.
struct CancelledProgress {
    int call = 0;
    int32_t done = 0;
    ProgressReport at;
};
CancelledProgress LastCancel();
// The progress calls made since the script was last set (a cancel they met included): what a
// script whose cancel never struck had to count on.
int ProgressCalls();

// Rolls every open edit back and forgets the log and the script (a new document, a test's start).
void ResetEdits();

} // namespace host
