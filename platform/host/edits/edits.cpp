// The stack of open edits, one journal level each.
#include "edits.h"

#include <algorithm>

#include "store/store.h"

namespace host {
namespace {

// Keeps undo edits, mass edits and command runs on one stack, where the entry at index i owns
// level i of the store's journal. Open pushes an entry and begins its level; CloseFrom pops
// entries from the innermost outward, committing or rolling back each level. The functions that
// look up an edit call Resync first, because the store's depth can shrink independently of the
// stack. Mass edits also report progress, which can go to a sink or be cancelled at a scripted
// call.
struct OpenEdit {
    bool undo = false;
    bool run = false;     // a command's run (BeginCommandRun): neither an undo nor a mass edit
    std::string name;     // undo edits
    uintptr_t handle = 0; // mass edits
    int32_t steps = 0;
    int32_t done = 0; // steps the progress calls have reported
    bool cancelled = false;
};

struct EditState {
    std::vector<OpenEdit> open; // innermost last; open[i] owns journal level i
    std::vector<std::string> committed;
    uintptr_t lastHandle = 0;
    int cancelAt = 0;       // progress calls left until the scripted cancel
    int cancelCalls = 0;    // progress calls since the cancel was scripted
    CancelledProgress last; // where the scripted cancel struck
    std::function<void(const ProgressReport&)> sink;
};

EditState& State() {
    static EditState state;
    return state;
}

// The journal follows the stack: a store emptied behind our back (a loaded document) drops the edits.
void Resync() {
    EditState& s = State();
    // Entries are dropped from the innermost end: with a depth of 1 and three open edits, only the
    // outermost stays. No level is closed here, as those levels are already gone.
    if (TheStore().Depth() < s.open.size()) s.open.resize(TheStore().Depth());
}

void Open(OpenEdit edit) {
    Resync();
    // Levels that no edit owns are committed first. Otherwise the new edit's index would differ
    // from its journal level, and closing it would act on the wrong one.
    while (TheStore().Depth() > State().open.size())
        TheStore().CommitLevel();
    State().open.push_back(std::move(edit));
    TheStore().BeginLevel();
}

// Closes open[index] and every edit inside it, committing or rolling back.
void CloseFrom(size_t index, bool rollBack) {
    EditState& s = State();
    // With three edits open, index 1 closes the one at 2 and then the one at 1, leaving 0 open.
    // Callers resync beforehand, so each entry still has a level to close.
    while (s.open.size() > index) {
        OpenEdit& top = s.open.back();
        if (rollBack) {
            TheStore().RollBackLevel();
        } else {
            TheStore().CommitLevel();
            // The name must be copied before pop_back, since `top` refers to the entry being
            // removed. Nested undo edits are therefore listed innermost first.
            if (top.undo) s.committed.push_back(top.name);
        }
        s.open.pop_back();
    }
}

int InnermostUndo() {
    Resync();
    const auto& open = State().open;
    for (int i = int(open.size()) - 1; i >= 0; --i)
        if (open[i].undo) return i;
    return -1;
}

std::vector<void (*)()>& EndOfEditSweeps() {
    static std::vector<void (*)()> sweeps;
    return sweeps;
}

int MassIndex(FXMassEditHandle handle) {
    Resync();
    const auto& open = State().open;
    uintptr_t id = reinterpret_cast<uintptr_t>(handle);
    // Searched from the innermost edit outward; undo edits are passed over.
    for (int i = int(open.size()) - 1; i >= 0; --i)
        if (!open[i].undo && open[i].handle == id) return i;
    return -1;
}

} // namespace

int StartUndoEdit(std::string name) {
    Open({true, false, std::move(name), 0, 0, false});
    return UndoDepth();
}

bool EndUndoEdit() {
    int i = InnermostUndo();
    if (i < 0) return false;
    // The sweeps run inside the outermost edit, so its journal holds what they remove.
    const auto& open = State().open;
    // Only undo edits count as enclosing here, so an undo edit inside a mass edit or a command run
    // still triggers the sweeps. They must run before CloseFrom, while the edit's level is open to
    // record their changes.
    if (std::none_of(open.begin(), open.begin() + i, [](const OpenEdit& e) { return e.undo; }))
        for (void (*sweep)() : EndOfEditSweeps())
            sweep();
    CloseFrom(size_t(i), false);
    return true;
}

bool CancelUndoEdit() {
    int i = InnermostUndo();
    if (i < 0) return false;
    // Rolls back without running the sweeps or recording a name.
    CloseFrom(size_t(i), true);
    return true;
}

size_t OutermostUndoLevel() {
    Resync();
    const auto& open = State().open;
    auto first = std::find_if(open.begin(), open.end(), [](const OpenEdit& e) { return e.undo; });
    // With no undo edit open, this is the number of open edits, one past the last index.
    return size_t(first - open.begin());
}

void BeginCommandRun() {
    Open({false, true, {}, 0, 0, false});
}

bool EndCommandRun(bool keep) {
    Resync();
    const auto& open = State().open;
    for (int i = int(open.size()) - 1; i >= 0; --i)
        if (open[size_t(i)].run) {
            // Edits left open inside the run are closed with it and share its fate, kept or rolled
            // back.
            CloseFrom(size_t(i), !keep);
            return true;
        }
    return false;
}

bool CommandRunChanged() {
    Resync();
    const auto& open = State().open;
    for (size_t i = 0; i < open.size(); ++i)
        if (open[i].run) return TheStore().ChangedFrom(i);
    return true;
}

void AddEndOfEditSweep(void (*sweep)()) {
    if (sweep) EndOfEditSweeps().push_back(sweep);
}

int UndoDepth() {
    Resync();
    const auto& open = State().open;
    return int(std::count_if(open.begin(), open.end(), [](const OpenEdit& e) { return e.undo; }));
}

const std::vector<std::string>& CommittedEdits() {
    return State().committed;
}

FXMassEditHandle StartMassEdit(const EREGION*, int32_t steps) {
    // The handle is a counter value cast to a pointer type, not an address to dereference.
    // ResetEdits does not restart the counter, so a handle from before a reset does not match a
    // later mass edit.
    uintptr_t id = ++State().lastHandle;
    Open({false, false, {}, id, steps, false});
    return reinterpret_cast<FXMassEditHandle>(id);
}

bool MassEditProgress(FXMassEditHandle handle, int32_t step, int32_t staff, int32_t measure) {
    int i = MassIndex(handle);
    if (i < 0) return false;
    EditState& s = State();
    OpenEdit& edit = s.open[size_t(i)];
    // A cancelled edit keeps refusing progress, uncounted, but stays on the stack until
    // EndMassEdit or the closing of an outer edit removes it.
    if (edit.cancelled) return false;
    const int u = InnermostUndo();
    const ProgressReport report{u >= 0 ? s.open[size_t(u)].name : std::string(), step, edit.steps, staff,
                                measure};
    ++s.cancelCalls;
    // With CancelAtProgress(3), two calls are accepted and the third brings the counter to 0. If
    // each reported 5 steps, `last` holds call 3 and 10 steps done, as the refused call's steps
    // are not added and the sink does not see it.
    if (s.cancelAt > 0 && --s.cancelAt == 0) {
        edit.cancelled = true;
        s.last = {s.cancelCalls, edit.done, report};
        return false;
    }
    edit.done += step;
    if (s.sink) s.sink(report);
    return true;
}

bool EndMassEdit(FXMassEditHandle handle, bool cancelled) {
    int i = MassIndex(handle);
    if (i < 0) return false;
    CloseFrom(size_t(i), cancelled);
    return true;
}

int MassEditDepth() {
    Resync();
    const auto& open = State().open;
    return int(std::count_if(open.begin(), open.end(), [](const OpenEdit& e) { return !e.undo && !e.run; }));
}

void SetProgressSink(std::function<void(const ProgressReport&)> sink) {
    State().sink = std::move(sink);
}

void CancelAtProgress(int call) {
    EditState& s = State();
    // Zero or a negative number disarms the script but keeps the last cancel and the call count
    // readable. Only a positive number starts them afresh.
    s.cancelAt = std::max(call, 0);
    if (call > 0) {
        s.cancelCalls = 0;
        s.last = {};
    }
}

CancelledProgress LastCancel() {
    return State().last;
}

int ProgressCalls() {
    return State().cancelCalls;
}

void ResetEdits() {
    Resync();
    // Rolling back adds nothing to the committed names. The progress sink and the registered
    // sweeps survive the reset.
    CloseFrom(0, true);
    State().committed.clear();
    State().cancelAt = 0;
    State().last = {};
}

} // namespace host
