// Running a table-driven tool code: kernel, options, then the run or the dialog.
#include "miscdialog.h"

#include <cstring>
#include <memory>

#include "ddef.h"
#include "fxgeneric.h"
#include "mvmsgs.h"
#include "optionstring.h"
#include "actionoptions.h"
#include "miscdialogproc.h"
#include "showoptionsdialog.h"
#include "tmisckernelmac.h"
#include "scopedcount.h"
#include "tooltables.h"

int PresetPage = 1;

namespace {

// Go in an options dialog runs the tool as a direct run does.
int RunFromDialog(TMiscKernelMac* kernel, int tool, int variant, int param, bool startUndo,
                  bool rereadRegions) {
    // Transfer's Copy only reads the document into the kernel and rolls its edit back: no run of
    // the tool on the document.
    constexpr int kTransferTool = 55, kTransferCopy = 3;
    if (tool == kTransferTool && param == kTransferCopy)
        return kernel->Engine(tool, variant, param, startUndo, rereadRegions);
    ++DialogRuns.started;
    const int result = kernel->Engine(tool, variant, param, startUndo, rereadRegions);
    if (result > 0) ++DialogRuns.succeeded;
    return result;
}

// The next invoke presses a waiting dialog's OK as the user would.
void PressOK(OpaqueCocoaWindow* dialog, void* kernel) {
    MiscDialogProc(dialog, 273, 1, 0, kernel);
}

} // namespace

int MiscDialog(OpaqueCocoaWindow* window, int code, bool defaultsOnly, bool skipOptions, bool modeless,
               TData (*preset)[kOptionValues], bool startUndo) {
    const int tool = code % 100, variant = code / 100;
    if (!IsTool(tool) || code < 0) return 0;
    if (skipOptions) skipOptions = TestCanSkipOptions(tool);
    if (InMisc[tool] != 0) return 0;
    bool skip = skipOptions;
    if (MustBeModal[size_t(tool)]) modeless = false;
    if (CannotSkipOptions[size_t(tool)]) skip = false;
    ScopedCount running(InMisc[tool]);

    auto kernel = std::make_unique<TMiscKernelMac>();
    kernel->tool = tool;
    kernel->variant = variant;
    kernel->optionsVariant = OptionsVariant(tool, variant);
    DataDefaults(Dialog[tool], tool, kernel->optionsVariant, kernel->data);
    kernel->saveOptions = true;
    kernel->unitKind = UserMeasurementUnit();
    kernel->page = 1;
    if (preset) {
        for (int i = 0; i < kOptionValues; ++i)
            kernel->data[i] = (*preset)[i];
        kernel->saveOptions = false;
    } else if (!defaultsOnly) {
        int page = 1;
        LoadOptions(Dialog[tool], tool, kernel->optionsVariant, kernel->data, &kernel->posX, &kernel->posY,
                    &page);
        kernel->page = page;
    }
    if (tool == kOptionsTool)
        kernel->data[6].val = ShowMessages.IsEmpty() || ShowMessages.Pos(AnsiString("0")) < 1 ? 1 : 0;
    kernel->modeless = modeless && !skip;
    if (SubMasks[size_t(tool)] != 0)
        ActionOptions(window, SubMasks[size_t(tool)], SubVariants[size_t(tool)], kernel->subData[0], false);
    kernel->runAllowed = true;
    const bool noDialog =
        variant > 1 && VariantsHaveNoMenu[size_t(tool)] ? true : !ItemExists(Dialog[tool], 0);
    skip = skip || noDialog;

    int result = 0;
    if (skip) {
        kernel->page = preset ? PresetPage : 1;
        result = kernel->Engine(tool, variant, 1, startUndo, true);
    } else {
        OptionsDialogRunner.engine = RunFromDialog;
        OptionsDialogRunner.keepOpen = JobOrCommandPending;
        PressWaitingOK = PressOK;
        result = ShowOptionsDialog(kernel.get(), !kernel->modeless, window);
        // A modeless dialog keeps its kernel until the dialog is destroyed.
        if (result < 0) kernel.release();
    }
    if (tool == kOptionsTool && result >= 0)
        LoadOptions(Dialog[kOptionsTool], kOptionsTool, 1, Options, nullptr, nullptr, nullptr);
    return result;
}
