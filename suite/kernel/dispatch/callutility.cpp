// Tool dispatch: the suite's one table of tools that the engine does not run itself. For each tool
// it fixes the preconditions and their messages, the region, the text-expression data, whether a
// mass edit with progress is opened, and which routine does the work.
#include <algorithm>

#include "driverroutines.h"
#include "cleantgf.h"
#include "commandglobals.h"
#include "commandqueue.h"
#include "detectscoreorpart.h"
#include "eu16string.h"
#include "hostyear.h"
#include "fxcalls.h"
#include "getduration.h"
#include "mvmsgs.h"
#include "newspacingsteps.h"
#include "scopedcount.h"
#include "selregion.h"
#include "smartshapes.h"
#include "tmisckernel.h"
#include "toolroutines.h"
#include "trillnotes.h"
#include "ttextexpressions.h"
#include "ttextexpressions2012.h"

namespace {

constexpr int kWholeMeasureEnd = 0x7FFFFFFF;
constexpr int kStartOfFileQuestion = 23;
// A tool may restart itself (New Spacing's second step); one that keeps asking is stopped here.
constexpr int kMaxRestarts = 10;

bool On(const TMiscKernel& k, int option) {
    return k.data[option - 1].val != 0;
}

bool OneOf(int tool, std::initializer_list<int> tools) {
    return std::find(tools.begin(), tools.end(), tool) != tools.end();
}

// Ad-hoc message: English and German, 8-bit in the system encoding.
void Alert(const wchar_t* english, const wchar_t* german) {
    _AlertMessage(0, AnsiString(eu16string(english)), AnsiString(eu16string(german)), 0, 0);
}

// Whether the tool may ask to take the whole document while its region is fetched.
bool MayAsk(const TMiscKernel& k) {
    switch (k.tool) {
    case 16:
    case 30:
    case 73:
        return false;
    case 34:
        return On(k, 1);
    case 55:
        return On(k, 1) || On(k, 7) || On(k, 8) || On(k, 9);
    default:
        return true;
    }
}

// Tools whose run opens no mass edit of dispatch's own.
bool WithoutMassEdit(int tool) {
    return OneOf(tool, {15, 41, 42, 46, 85, 27, 35, 30, 34, 38, 45, 49, 51, 52, 67});
}

bool UsesFullCatalogue(int tool) {
    return OneOf(tool, {26, 27, 29, 30, 32, 35, 44, 55, 63, 72, 73});
}

// The region drivers' work that is built: the tools whose per-entry (and per-measure) work is in the
// drivers' hooks. Any other driver tool reports that it is not available, rather than walking the
// region without doing anything.
bool DriverWorkBuilt(const TMiscKernel& k) {
    switch (k.tool) {
    case 20: // New Spacing
    case 41: // Accidentals
    case 42: // Respell Notes
    case 85: // Cross-Staff
    case 46: // Create Slurs
    case 79: // Tuplets
        return true;
    case 57: // Shift: pages 1 to 3 at the driver's entry step (page 6 rotates the music)
        return k.page != 6;
    case 2: // the beat-chart tools: their work is the driver's measure step
    case 3:
    case 4:
    case 6:
    case 7:
    case 18:
    case 19:
        return true;
    case 49: // Fill, its rest page
        return k.page != 2 && k.page != 3;
    case 63: // Compare Entries
        return true;
    case 32: // Find; its syllable search is the lyrics tools'
        return k.data[5].str.IsEmpty() || EntryRoutine(32) != nullptr;
    case 5: // the lyrics tools' entry work
    case 17:
    case 13:
    case 56:
    case 88:
        return EntryRoutine(k.tool) != nullptr;
    case 23: // Tremolos
        return DriverRoutines().tremolo != nullptr;
    case 25: // Join Rests
        return DriverRoutines().joinRests != nullptr;
    case 66: // Rests; its minimising is a routine of the note tools
        return k.data[3].val == 0 || DriverRoutines().minimizeRests != nullptr;
    case 0: // Parenthesized Trill Notes, Fix Trill Notes
        return TrillNoteRoutine() != nullptr;
    case 1: // Remove, its work in the tools' entry routine
        return true;
    case 61: // Laisser Vibrer
        return true;
    case 39: // Font Info: its list is in its dialog; the walk changes nothing
        return true;
    case 65: // Special Modifications' search and durations pages
        return k.page == 1 || k.page == 3;
    default:
        return false;
    }
}

// The second region driver's tools, and the pages of other tools that run it.
bool RunsMainLoop2(const TMiscKernel& k) {
    return OneOf(k.tool, {15, 41, 42, 46, 85}) || (k.tool == 49 && k.page != 2 && k.page != 3);
}

// Tools (and pages) whose work is a routine of the tool layers.
bool RunsToolRoutine(const TMiscKernel& k) {
    switch (k.tool) {
    case 15:
    case 26:
    case 27:
    case 29:
    case 30:
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
    case 44:
    case 45:
    case 47:
    case 51:
    case 52:
    case 53:
    case 54:
    case 55:
    case 59:
    case 60:
    case 64:
    case 67:
    case 68:
    case 69:
    case 72:
    case 73:
    case 74:
    case 75:
    case 77:
    case 78:
    case 81:
    case 82:
    case 84:
    case 87:
        return true;
    case 49:
        return k.page == 2 || k.page == 3;
    case 56:
        return k.page == 2 || k.page == 3;
    case 57:
        return k.page == 6;
    case 65:
        return k.page == 1 || k.page == 2;
    default:
        return false;
    }
}

// Calculate Duration: the region's duration with the tempo changes in it, shown to the user. A
// cancel leaves the tempi half read: no figure is shown, and the run did not happen.
bool CalculateDuration() {
    TGetDuration duration(0);
    if (!duration.ReadTempoChanges(*PSelRegion, nullptr)) return false;
    duration.GetDuration(*PSelRegion, true, nullptr);
    return true;
}

// Reset: the hairpins first, then the walk when a measure or entry option asks for it.
bool ResetTool(TMiscKernel& k) {
    if (k.data[0].val != 0 || On(k, 2)) {
        const EREGION region = PSelRegion ? *PSelRegion : *DocRegion;
        SmS.LoadAll(region.start.measure, region.end.measure);
        SmS.SetHairpins(region, On(k, 2), k.data[0].val);
    }
    if (On(k, 3) || On(k, 4) || On(k, 5)) return k.MainLoop(0);
    return true;
}

// Playback notes of tremolos do nothing while Human Playback plays the written notes: the user is
// asked first, unless the run overrides it or deletes tremolos.
bool TremoloPlaybackAgreed(const TMiscKernel& k) {
    const auto humanPlaybackOn = DriverRoutines().humanPlaybackOn;
    if (HostYear < 2004 || k.data[7].val != 1 || k.data[6].val != 0 || k.data[10].val != 0 ||
        !humanPlaybackOn || !humanPlaybackOn(0))
        return true;
    const wchar_t* text =
        L"Since Human Playback is on, creating playback notes will have no effect unless you "
        L"select to override Human Playback. Continue anyway?";
    return _Question(nullptr, text, text, 0, 0);
}

// Until dismissed, a New Spacing run that leaves before its entry pass undoes what was prepared for
// it, so no edit of the step stays open past the run.
class SpacingStopGuard {
  public:
    explicit SpacingStopGuard(TMiscKernel* kernel) : kernel(kernel) {}
    SpacingStopGuard(const SpacingStopGuard&) = delete;
    SpacingStopGuard& operator=(const SpacingStopGuard&) = delete;
    ~SpacingStopGuard() {
        if (kernel) NewSpacingRunStopped(*kernel);
    }
    void Dismiss() { kernel = nullptr; }

  private:
    TMiscKernel* kernel;
};

} // namespace

bool TMiscKernel::RunToolRoutine(int param) {
    if (TToolRoutine routine = ToolRoutine(tool)) return routine(*this, param);
    return ToolNotAvailable(tool, variant);
}

int TMiscKernel::CallUtility(int runTool, int runVariant, int param) {
    tool = runTool;
    variant = runVariant;
    restart = false;
    respace = false;
    respaceFirst = respaceLast = 0;
    refreshChart = 0;
    deleteEntry = playbackWritten = askedAnswer = asked = false;
    playedKeys.clear();
    routineFailed = false;
    CanAddNoteRecordToRests = true;

    const bool firstSpacingStep = tool == 20 && !spacingStep2;
    if (firstSpacingStep && inscore && On(*this, 7) && On(*this, 10)) {
        Alert(L"The options Complementary Rhythm and Grace Notes currently cannot be used together.",
              L"Die Optionen Komplementärrhythmus und Vorschlagsnoten können z. Zt. nicht zusammen verwendet "
              L"werden.");
        return 0;
    }

    const bool keepAsk = selregioncanask;
    selregioncanask = keepAsk && MayAsk(*this);
    EREGION* region = SelRegion(!firstSpacingStep, tool == 54 ? kStartOfFileQuestion : 0);
    selregioncanask = keepAsk;
    if (!region) return 0;

    if (firstSpacingStep && On(*this, 7) && inscore &&
        (region->start.slot > 1 || region->end.slot < DocRegion->end.slot)) {
        Alert(L"The option for Complementary Rhythm requires that all instruments be selected.",
              L"Die Option für Komplementärrhythmus erfordert, dass alle Systeme ausgewählt sind.");
        return 0;
    }
    if ((firstSpacingStep || tool == 27 || tool == 35) &&
        (region->start.eduPosition > 0 || region->end.eduPosition < kWholeMeasureEnd)) {
        Alert(L"This plug-in requires that complete measures be selected.",
              L"Dieser Plug-In erfordert, dass vollständige Takte ausgewählt sind.");
        return 0;
    }
    if (region->start.staffList != 0 &&
        (tool == 27 || tool == 35 || (tool == 20 && inscore && On(*this, 7)))) {
        Alert(L"This plug-in can be used in scroll view only, and only with staff set: All Staves",
              L"Bitte nur in der fortlaufenden Ansicht benutzen (mit Stimmenmsatz: alle Stimmen)");
        return 0;
    }

    BasicInit();
    if (tool == 20 && !NewSpacingBeforeRun(*this)) return 0;
    SpacingStopGuard spacingStop(tool == 20 ? this : nullptr);
    if (tool == 32) LoadLists();
    if (UsesFullCatalogue(tool))
        TE.Load();
    else
        TE.LazyLoad();
    TE2012->Load();
    // Find's and Expressions' music-font checks read the sort records.
    if (tool == 32 || tool == 72)
        if (const TSortRecordsRoutine prepare = SortRecordsRoutine()) prepare();
    PrepareData();
    removedHandles = 0;

    if (PSelRegion) {
        // A region whose end lies before its start has no measures, as one of none.
        const int64_t count = int64_t(PSelRegion->end.measure) - PSelRegion->start.measure + 1;
        if (count <= 0) return -1;
        measureCount = int32_t(count);
        if (!WithoutMassEdit(tool)) massEdit = FX_StartMassEdit(PSelRegion, measureCount, FX_VERSION);
    }

    bool failed = false;
    storesRefused = false;
    refusedStoresBefore = pdk::RefusedStores();
    changedCharts = changedCharts2 = 0;
    TakePartDistributionFailure(); // one of an earlier run's job is not this run's

    if (tool == 23 && !TremoloPlaybackAgreed(*this)) {
        failed = true;
    } else if (RunsToolRoutine(*this)) {
        failed = !RunToolRoutine(param);
    } else if (tool == 58) {
        failed = !ResetTool(*this);
    } else if (tool == 83) {
        failed = !CalculateDuration();
    } else if (!DriverWorkBuilt(*this)) {
        failed = !ToolNotAvailable(tool, variant);
    } else if (RunsMainLoop2(*this)) {
        failed = !MainLoop2();
    } else {
        failed = !MainLoop(param);
    }

    // What the host refused to store leaves the work half done: it is rolled back with the mass edit
    // and nothing queued runs (the engine says why).
    if (!failed && pdk::RefusedStores() != refusedStoresBefore) failed = storesRefused = true;

    if (respace && respaceFirst >= 1 && respaceLast >= respaceFirst) {
        ExecuteHostCommand(HostCommand('T', 'O', 'M', 's'));
        ExecuteHostCommand(HostCommand('T', 'O', 'E', 'd'));
        EREGION r = *DocRegion;
        r.start.measure = int16_t(respaceFirst);
        r.end.measure = int16_t(respaceLast);
        FX_SetCurERegionMac(&r, FX_VERSION);
        ExecuteHostCommand(HostCommand('M', 'S', 'p', 'N'));
        if (PSelRegion) FX_SetCurERegionMac(PSelRegion, FX_VERSION);
        respace = false;
    }
    if (massEdit) {
        FX_EndMassEdit(massEdit, int16_t(failed ? 1 : 0), FX_VERSION);
        massEdit = nullptr;
    }
    routineFailed = failed;
    if (failed) {
        removedHandles = 0;
        refreshChart = 0; // the saved charts were rolled back: nothing to redisplay
    } else {
        changedCharts2 = 0;
    }
    spacingStop.Dismiss();
    if (tool == 20) NewSpacingAfterRun(*this, failed);
    // What a rolled-back run queued would act on changes that are gone.
    if (failed) ClearSimulationQueue();
    if (!CheckSimulateMenuNum()) restart = false;
    // A distribution job this run started that failed in a later step: the run failed.
    if (TakePartDistributionFailure()) {
        routineFailed = true;
        restart = false;
    }
    if (!restart) return 1;
    if (restarts >= kMaxRestarts) {
        Alert(L"The command kept starting itself again and was stopped after 10 further runs.",
              L"Der Befehl hat sich immer wieder selbst neu gestartet und wurde nach 10 weiteren Durchläufen "
              L"angehalten.");
        restart = false;
        return 1;
    }
    ScopedCount again(restarts);
    return CallUtility(tool, variant, param);
}
