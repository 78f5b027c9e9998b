// Opening a tool's options dialog, and the modeless ones still open.
#include "showoptionsdialog.h"

#include <algorithm>
#include <vector>

#include "eu16string.h"
#include "fxcalls.h"
#include "miscdialogproc.h"
#include "tmisckernelmac.h"

namespace {

std::vector<TMiscKernelMac*>& Open() {
    static std::vector<TMiscKernelMac*> open;
    return open;
}

} // namespace

void MissingResource(int resource) {
    const eu16string text = eu16string(L"Cocoa Dialog Resource Missing: ") + IntToEu16Str(resource);
    FX_AlertMessage_UTF16(nullptr, 0, 0, text.c_str(), FX_VERSION);
}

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
