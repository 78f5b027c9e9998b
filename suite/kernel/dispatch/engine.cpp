// The tool engine: where a run begins once its options are known, and the kernel's small services
// around a run (undo title, pitch-name options, per-run document facts, progress titles).
#include <cstring>
#include <vector>

#include "commandglobals.h"
#include "commandqueue.h"
#include "ddef.h"
#include "detectscoreorpart.h"
#include "hostedit.h"
#include "hostyear.h"
#include "fxcalls.h"
#include "issmufl.h"
#include "mvmsgs.h"
#include "mvwindowtitle.h"
#include "runreport.h"
#include "showtransposed.h"
#include "tmisckernel.h"
#include "toolroutines.h"
#include "tooltables.h"
#include "transposedview.h"

namespace {

constexpr int kRemovedHandlesMessage = 10;
constexpr int kBeatChartTool = 4;

// Tools the engine runs itself, through their routines in the tool layers.
bool RunByEngine(int tool) {
    return tool == 8 || tool == 9 || tool == 14 || tool == 16 || tool == 24 || tool == 62;
}

// Accidentals works with the host's selection tool in hand and the host's own accidental update.
void PrepareAccidentals() {
    if (HostYear >= 2014)
        ExecuteHostCommand(HostCommand('T', 'O', 'S', 'e'));
    else if (HostYear >= 2008)
        ExecuteHostCommand(HostCommand('T', 'O', 'E', 'd'));
    else
        ExecuteOldMenuItem(550, 10);
    EREGION current = Immediate_SelRegion.start.measure != 0 ? Immediate_SelRegion : Immediate_DocRegion;
    FX_SetCurERegionMac(&current, FX_VERSION);
    if (HostYear >= 2008)
        ExecuteHostCommand(HostCommand('M', 'U', 'T', 'i'));
    else
        ExecuteOldMenuItem(212, 3);
}

// The options the run goes on, for whoever drives the command to see.
TRunOptions RunOptions(const TMiscKernel& k) {
    TRunOptions run;
    run.tool = k.tool;
    run.page = k.page;
    for (const TData& d : k.data) {
        run.values.push_back(d.val);
        run.texts.push_back(d.str.std_str());
    }
    return run;
}

} // namespace

int TMiscKernel::Engine(int runTool, int runVariant, int param, bool startUndo, bool rereadRegions) {
    GUsingStandardMusicFontLayout = UsingStandardMusicFontLayout();
    if (rereadRegions) {
        EREGION current{};
        FX_GetCurERegions(&current, &Immediate_SelRegion, &Immediate_DocRegion, FX_VERSION);
    }
    int result = 1;
    removedHandles = 0;
    restart = false;
    const long refusedStores = pdk::RefusedStores();
    routineFailed = false;
    tool = runTool;
    variant = runVariant;
    NoteRunOptions(RunOptions(*this));
    if (runTool == 41 && HostYear >= 2004) PrepareAccidentals();
    if (startUndo && runTool != 50 && runTool != 89) DoStartHostEdit(runTool, runVariant);
    if (runTool == 21) {
        // "Show all messages and questions?" forgets every don't-show-again choice.
        if (data[6].val != 0) {
            ShowMessages = AnsiString("");
            LastAnswers = AnsiString("");
        }
    } else if (RunByEngine(runTool)) {
        if (!RunToolRoutine(param)) result = 0;
    } else {
        result = CallUtility(runTool, runVariant, param);
        // A routine that failed rolled its mass edit back: the run did not happen.
        if (routineFailed && result > 0) result = 0;
    }
    // A run the host refused a store did not write all it meant to: it did not happen, and says so,
    // unless it failed and said why already.
    const bool storeRefused = pdk::RefusedStores() != refusedStores;
    if (storeRefused) {
        if (result > 0 || storesRefused) ShowStoreRefused();
        result = 0;
        restart = false;
        refreshChart = 0;
    }
    if (startUndo && HostEditDepth >= 1 && !restart) {
        if (storeRefused)
            FX_CancelHostEdit(FX_VERSION);
        else
            FX_EndHostEdit(FX_VERSION);
    }
    if (removedHandles > 0) AlertMessage(0, kRemovedHandlesMessage, 0, removedHandles, false);
    if (restart) return Engine(runTool, runVariant, param, startUndo, false);
    if (refreshChart != 0 && refreshMeasure >= 1 && !(runTool == kBeatChartTool && runVariant != 1)) {
        const int keptVariant = variant;
        refreshChart = 0;
        if (startUndo) DoStartHostEdit(kBeatChartTool, 2);
        EREGION r = Immediate_SelRegion;
        const EREGION kept = r;
        if (r.start.measure == 0) {
            r = *DocRegion;
            r.start.measure = r.end.measure = int16_t(refreshMeasure);
        }
        for (int v : {2, 3}) {
            FX_SetCurERegionMac(&r, FX_VERSION);
            Immediate_SelRegion = r;
            Engine(kBeatChartTool, v, param, false, false);
        }
        variant = keptVariant;
        if (startUndo && HostEditDepth >= 1) FX_EndHostEdit(FX_VERSION);
        if (kept.start.measure != 0) {
            EREGION back = kept;
            FX_SetCurERegionMac(&back, FX_VERSION);
        }
    }
    return result;
}

void TMiscKernel::DoStartHostEdit(int runTool, int runVariant) {
    const eu16string title = ToolTitle(runTool, runVariant);
    if (HostEditDepth != 0) return;
    std::vector<uint16_t> units(title.data(), title.data() + title.size());
    units.push_back(0);
    FX_StartHostEdit_UTF16(units.data(), FX_VERSION);
}

void TMiscKernel::PrepareData() {
    if (!IsTool(tool)) return;
    const ddef* row = Dialog[tool];
    for (int k = 1; k <= 29; ++k) {
        const ddef& d = row[k - 1];
        if (!d.isText || d.min == kindRadio || d.min == kindRadio2) continue;
        if (d.min != kindPitchName && d.editKind != editPitchName) continue;
        char text[21] = {};
        const std::string bytes = data[k - 1].str.std_str();
        std::strncpy(text, bytes.c_str(), 20);
        data[k - 1].val = FX_StringToMidiNote(text, FX_VERSION);
    }
}

void TMiscKernel::BasicInit() {
    GUsingStandardMusicFontLayout = UsingStandardMusicFontLayout();
    transposed = FX_GetShowTransposed();
    DetectScoreOrPart();
}

void TMiscKernel::TitleMsg(const char* text) {
    TitleMsg(AnsiString(text));
}

void TMiscKernel::TitleMsg(const AnsiString& text) {
    TitleMsg(AnsiToeu16string(text));
}

void TMiscKernel::TitleMsg(const eu16string& text) {
    if (window) MVWindowTitle(window, text, false);
}
