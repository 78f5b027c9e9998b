// New Spacing's preparations and continuations around its entry passes.
#include "newspacingsteps.h"

#include <algorithm>

#include "commandglobals.h"
#include "commandqueue.h"
#include "detectscoreorpart.h"
#include "hostfilechanged.h"
#include "hostyear.h"
#include "fxcalls.h"
#include "mvmsgs.h"
#include "selregion.h"
#include "tmisckernel.h"
#include "uilanguage.h"

// Wraps the two passes of New Spacing in their preparations and follow-ups, with the kernel's
// spacingStep2 telling which pass is due. NewSpacingBeforeRun readies the region and, if wanted, a
// temporary complementary staff; NewSpacingAfterRun then hands over to the host's spacing or
// cleans up. From host year 2004 on the host's spacing is called directly and a restart requested;
// before that the command is queued and the dialog's button leads to step 2. The saved region, the
// change list and the temporary staff must last from one step to the other.
bool useintegratedNoteSpacing = false;
bool (*NewSpacingLyricPreparations)(TMiscKernel& kernel) = nullptr;
bool (*RunToolCodeQuietly)(int code) = nullptr;

namespace {

constexpr int kStartedMessage = 15, kFinishedMessage = 16;
constexpr int kProportionalityCode = 206;

// One edit around the lyric preparations and step 1's pass: a cancel in either leaves neither.
FXMassEditHandle preparations = nullptr;

void EndPreparations(bool rollBack) {
    // Without an open edit this does nothing, so every path may call it. Clearing the handle
    // afterwards keeps one edit from being ended twice.
    if (preparations) FX_EndMassEdit(preparations, int16_t(rollBack ? 1 : 0), FX_VERSION);
    preparations = nullptr;
}

bool On(const TMiscKernel& k, int option) {
    return k.data[option - 1].val != 0;
}

bool Complementary(const TMiscKernel& k) {
    return On(k, 7) && inscore;
}

const char* Label(const char* english, const char* german) {
    return language == 1 ? german : english;
}

// The host's selection tool, then its note spacing, by host year.
void HostNoteSpacing() {
    if (HostYear < 2008) {
        ExecuteOldMenuItem(550, 11);
        ExecuteOldMenuItem(550, 10);
        ExecuteOldMenuItem(213, 2);
        return;
    }
    ExecuteHostCommand(HostCommand('T', 'O', 'M', 's'));
    ExecuteHostCommand(HostYear < 2014 ? HostCommand('T', 'O', 'E', 'd') : HostCommand('T', 'O', 'S', 'e'));
    ExecuteHostCommand(HostCommand('M', 'S', 'p', 'N'));
}

// The complementary staff of step 1 goes again with all it holds, from every staff list: nothing
// of it is left for a later run to add to.
void DropComplementaryStaff(TMiscKernel& k) {
    // Zero means no staff was made. The instrument list is loaded again because it would still
    // show the deleted staff.
    if (k.rhythmStaff > 0) TInstruments::DeleteStaff(k.rhythmStaff);
    k.rhythmStaff = 0;
    if (k.instruments) k.instruments->LoadSystem(k.instruments->listId);
}

void SelectWithoutComplementaryStaff(TMiscKernel& k) {
    // Takes back the slot that BeforeStep1 added to the saved region for the complementary staff.
    k.savedRegion.end.slot = int16_t(k.savedRegion.end.slot - 1);
    FX_SelectRegionSetTo(k.savedRegion.end.slot, k.savedRegion);
}

bool BeforeStep1(TMiscKernel& k) {
    useintegratedNoteSpacing = HostYear >= 2004;
    if (!useintegratedNoteSpacing) k.SetOKButtonLabel(Label("Step 1", "Schritt 1"), false);
    HostFileChanged(k.documentName);
    if (!useintegratedNoteSpacing) AlertMessage(0, kStartedMessage, 0, 0, false);
    // Kept before the lyric preparations and copied back after them, so changes they make to the
    // selection do not reach the pass.
    k.savedRegion = *PSelRegion;
    k.spacingChanges.clear();
    selregioncanask = false;
    bool prepared = true;
    if (NewSpacingLyricPreparations) {
        // An edit still open is closed first; overwriting its handle would leave it impossible to
        // end.
        EndPreparations(false);
        preparations = FX_StartMassEdit(PSelRegion, 1, FX_VERSION);
        prepared = NewSpacingLyricPreparations(k);
    }
    selregioncanask = true;
    *PSelRegion = k.savedRegion;
    // Returning false here needs no staff cleanup, because the complementary staff is created
    // further down.
    if (!prepared) {
        EndPreparations(true);
        if (!useintegratedNoteSpacing) k.SetOKButtonLabel(Label("Go", "Start"), true);
        return false;
    }
    if (Complementary(k)) {
        k.LoadLists();
        // The new staff is looked up one slot below the region's last: a region ending at slot 4
        // finds it at slot 5, and both region copies are extended to 5.
        const int slot = std::min<int>(k.savedRegion.end.slot, k.instruments ? k.instruments->Size() : 0);
        k.rhythmStaff = 0;
        if (k.instruments && k.instruments->NewStaff(slot, false, true))
            k.rhythmStaff = k.instruments->SlotToInst(unsigned(slot + 1));
        // Makes ComplementaryRhythm work out the pitch anew instead of using the last run's.
        k.rhythmStep = -1000;
        PSelRegion->end.slot = int16_t(PSelRegion->end.slot + 1);
        k.savedRegion.end.slot = int16_t(k.savedRegion.end.slot + 1);
    }
    if (!useintegratedNoteSpacing) k.SetOKButtonLabel(Label("Step 2", "Schritt 2"), false);
    return true;
}

void BeforeStep2(TMiscKernel& k) {
    if (HostFileChanged(k.documentName)) {
        _AlertMessage(0,
                      L"WARNING: you have switched to a different document although New Spacing has not "
                      L"completed. Please return to the original file!",
                      L"WARNUNG: Sie sind zu einer anderen Datei gewechselt, obwohl das Neue Ausrichten "
                      L"noch nicht abgeschlossen ist. Bitte kehren Sie zur ursprünglichen Datei zurück!",
                      0, 0);
        return;
    }
    // Step 2 works on the region of step 1, including the complementary staff, whatever is
    // selected by now. The lines below clear the command and dialog hooks that AfterStep1 may have
    // set.
    PSelRegion = &k.savedRegion;
    SimulateMenuNum = SimulateMenuItem = 0;
    NextOkDialogHandle = nullptr;
    NextOkDialogData = nullptr;
}

void AfterStep1(TMiscKernel& k) {
    // Set before the host is called, so the next run is taken as the second pass.
    k.spacingStep2 = true;
    if (Complementary(k)) FX_SelectRegionSetTo(k.savedRegion.end.slot, k.savedRegion);
    if (useintegratedNoteSpacing) {
        HostNoteSpacing();
        k.restart = true;
        return;
    }
    const int32_t spacing = HostCommand('M', 'S', 'p', 'B');
    if (Complementary(k)) {
        NextMenuID = 0;
        NextMenuItem = spacing;
    } else {
        SimulateMenuNum = 0;
        SimulateMenuItem = spacing;
    }
    k.StartTimer();
    NextOkDialogHandle = k.window;
    NextOkDialogData = &k;
}

void AfterStep2(TMiscKernel& k) {
    k.spacingStep2 = false;
    // Safe to drop only now: the second pass reads these records to undo the changes.
    k.spacingChanges.clear();
    if (On(k, 16) && RunToolCodeQuietly) {
        // The quiet run works with questions about the selection switched off; the former setting
        // is put back rather than simply turned on.
        const bool keep = selregioncanask;
        selregioncanask = false;
        RunToolCodeQuietly(kProportionalityCode);
        selregioncanask = keep;
    }
    // The staff goes before the region is shortened and selected again, so the selection ends on a
    // staff that remains.
    if (Complementary(k)) DropComplementaryStaff(k);
    if (!useintegratedNoteSpacing) {
        k.SetOKButtonLabel(Label("Go", "Start"), true);
        AlertMessage(0, kFinishedMessage, 0, 0, false);
    }
    if (Complementary(k)) SelectWithoutComplementaryStaff(k);
}

} // namespace

bool NewSpacingBeforeRun(TMiscKernel& k) {
    if (!k.spacingStep2) return BeforeStep1(k);
    BeforeStep2(k);
    return true;
}

void NewSpacingAfterRun(TMiscKernel& k, bool failed) {
    if (k.spacingStep2) {
        AfterStep2(k);
        return;
    }
    // Closes the edit before AfterStep1, so the host's own spacing runs outside it. A failed pass
    // is rolled back together with the lyric preparations.
    EndPreparations(failed);
    if (!failed) {
        AfterStep1(k);
        return;
    }
    // A cancelled first pass was rolled back: the host's spacing and the second pass would work on
    // changes that are gone.
    k.spacingChanges.clear();
    k.restart = false;
    if (Complementary(k)) {
        DropComplementaryStaff(k);
        SelectWithoutComplementaryStaff(k);
    }
    if (!useintegratedNoteSpacing) k.SetOKButtonLabel(Label("Go", "Start"), true);
}

void NewSpacingRunStopped(TMiscKernel& k) {
    // A stop during step 1 counts as a cancel. During step 2 nothing is touched, so the change
    // list and the step flag stay for another second pass.
    if (!k.spacingStep2) NewSpacingAfterRun(k, true);
}
