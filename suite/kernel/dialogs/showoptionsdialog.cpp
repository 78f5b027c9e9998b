// Opening a tool's options dialog, the modeless ones still open, and the dialog procedure: the
// host's messages dispatched to the dialog kernel.
#include "showoptionsdialog.h"

#include <algorithm>
#include <vector>

#include "eu16string.h"
#include "fxcalls.h"
#include "commandqueue.h"
#include "dialogresource.h"
#include "tmisckernelmac.h"

namespace {

constexpr unsigned int kIdle = 0, kDestroy = 2, kSize = 5, kActivate = 6, kPaint = 15, kInit = 272,
                       kCommand = 273, kSystemCommand = 274, kTimer = 275, kMouseDown = 513;
constexpr long kCloseBox = 61536;

// A function-local static is built on first use, so the list does not depend on the order in which
// globals are initialized.
std::vector<TMiscKernelMac*>& Open() {
    static std::vector<TMiscKernelMac*> open;
    return open;
}

} // namespace

// Does nothing for a kernel that is not listed, so it can be called on each way a dialog goes.
void ForgetOptionsDialog(TMiscKernelMac* kernel) {
    std::erase(Open(), kernel);
}

int ShowOptionsDialog(TMiscKernelMac* kernel, bool modal, OpaqueCocoaWindow* parent) {
    const int resource = kDialogResourceBase + kernel->tool;
    kernel->cocoaDialog = DetermineIfCocoaDlg(kernel->tool);
    if (!kernel->cocoaDialog) {
        MissingResource(resource);
        return 0;
    }
    kernel->modeless = !modal;
    // Listed before the dialog opens: the destroy message can arrive before FX_Dialog returns, and
    // adding the kernel afterwards would leave a deleted pointer in the list.
    if (!modal) Open().push_back(kernel);
    // A modeless kernel may be gone once this returns: the dialog's destroy deletes it.
    if (!FX_Dialog(int16_t(resource), &MiscDialogProc, parent, modal ? 0x3001 : 0x3000, kernel, FX_VERSION)) {
        if (!modal) ForgetOptionsDialog(kernel);
        MissingResource(resource);
        return 0;
    }
    return modal ? 1 : -1;
}

void EndOpenOptionsDialogs() {
    // Works on a copy, because both the destroy message and the branch below erase from the live
    // list, which would invalidate the loop's iterators.
    const std::vector<TMiscKernelMac*> open = Open();
    for (TMiscKernelMac* kernel : open) {
        // The host's destroy deletes the kernel; one the host no longer knows goes here.
        if (!kernel->window || !FX_EndDialog(kernel->window, FX_VERSION)) {
            ForgetOptionsDialog(kernel);
            delete kernel;
        }
    }
}

int OpenOptionsDialogs() {
    return int(Open().size());
}

bool MiscDialogProc(OpaqueCocoaWindow* window, unsigned int message, long wparam, long lparam, void* user) {
    auto* k = static_cast<TMiscKernelMac*>(user);
    if (!k) return false;
    k->window = window;
    switch (message) {
    case kIdle:
    case kSize:
        return true;
    case kDestroy:
        // Drops a pending OK for this dialog, which would otherwise be pressed on a window that is
        // gone and a kernel that may be deleted.
        if (NextOkDialogHandle == window || NextOkDialogData == k) {
            NextOkDialogHandle = nullptr;
            NextOkDialogData = nullptr;
        }
        k->window = nullptr;
        k->timerStarted = false;
        k->initDone = false;
        // A modeless dialog owns its kernel, so k must not be used after this. A modal dialog's
        // kernel stays with the caller of ShowOptionsDialog.
        if (k->modeless) {
            ForgetOptionsDialog(k);
            delete k;
        }
        return true;
    case kActivate:
        k->WM_Activate(window, wparam != 0);
        return true;
    case kPaint:
    case kMouseDown:
        return k->cocoaDialog;
    case kInit: {
        // The page to show is saved before the controls are set up and put back afterwards, so the
        // dialog opens on it even if the setup selects another sheet.
        const int page = k->page;
        const bool handled = k->WM_InitDialog(window);
        k->windowActive = true;
        k->page = page;
        k->SelectTabsheet(page, eu16string());
        // Set only after setup; until then kCommand is refused, so commands sent while the
        // controls are being filled do not reach WM_Command.
        k->initDone = true;
        k->refreshPending = true;
        k->StartTimer();
        return handled;
    }
    case kCommand:
        return k->initDone && k->WM_Command(window, GET_WM_COMMAND_ID(wparam, lparam));
    case kSystemCommand:
        if (wparam == kCloseBox) FX_EndDialog(window, FX_VERSION);
        return wparam == kCloseBox;
    case kTimer:
        k->WM_Timer(window);
        return true;
    default:
        return false;
    }
}
