// The options dialog's procedure: the host's messages dispatched to the dialog kernel.
#include "miscdialogproc.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>

#include "actionoptions.h"
#include "fxcalls.h"
#include "pdk_records_prefs.h"
#include "showoptionsdialog.h"
#include "tmisckernelmac.h"
#include "tooltables.h"

bool warnedEM = false;
TOptionsDialogRunner OptionsDialogRunner;

namespace {

constexpr unsigned int kIdle = 0, kDestroy = 2, kSize = 5, kActivate = 6, kPaint = 15, kInit = 272,
                       kCommand = 273, kSystemCommand = 274, kTimer = 275, kMouseDown = 513;
constexpr long kCloseBox = 61536;

// The file holding this code: the plug-in's executable inside its bundle.
std::string ExecutablePath() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&DetermineIfCocoaDlg), &info) || !info.dli_fname) return {};
    return info.dli_fname;
}

// A sub-dialog's options, shown through a dialog kernel of that tool.
void ShowSubMask(OpaqueCocoaWindow* window, int tool, int variant, int optionsVariant,
                 TData (&set)[kOptionValues]) {
    auto* kernel = new TMiscKernelMac();
    kernel->tool = tool;
    kernel->variant = variant;
    kernel->optionsVariant = optionsVariant;
    kernel->unitKind = UserMeasurementUnit();
    kernel->SubMask(window, true);
    for (int i = 0; i < kOptionValues; ++i)
        set[i] = kernel->data[i];
    delete kernel;
}

const bool kSubMaskShown = (SetSubMaskDialog(&ShowSubMask), true);

} // namespace

std::string DialogResourcePath(const std::string& executable, int resource) {
    const std::string marker = "/Contents/MacOS/";
    const size_t at = executable.find(marker);
    if (at == std::string::npos) return {};
    return executable.substr(0, at + 1) + "Contents/Resources/" + std::to_string(resource) + ".nib";
}

bool DetermineIfCocoaDlg(int tool) {
    const std::string path = DialogResourcePath(ExecutablePath(), kDialogResourceBase + tool);
    if (path.empty()) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

int UserMeasurementUnit() {
    EDTGeneralPrefs2008 prefs;
    EDataID key{};
    int32_t size = sizeof prefs;
    if (!FX_LoadEData(TAG_GENERAL_PREFS, &key, &prefs, &size, FX_VERSION) || size < 32) return 1;
    int16_t unit = 0;
    std::memcpy(&unit, reinterpret_cast<const uint8_t*>(&prefs) + 30, sizeof unit);
    return unit >= 1 && unit <= 6 ? unit : 1;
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
        if (NextOkDialogHandle == window || NextOkDialogData == k) {
            NextOkDialogHandle = nullptr;
            NextOkDialogData = nullptr;
        }
        k->window = nullptr;
        k->timerStarted = false;
        k->initDone = false;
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
        const int page = k->page;
        const bool handled = k->WM_InitDialog(window);
        k->windowActive = true;
        k->page = page;
        k->SelectTabsheet(page, eu16string());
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
