// The tool kernel: one object carries one tool run (tool, variant, page, the thirty option values,
// the score lists loaded for the run, the open host edits) and the buffers tools keep between
// their steps. The tool routines are its methods and read these members directly.
#pragma once
#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

#include "ansistring.h"
#include "eu16string.h"
#include "groups.h"
#include "instruments.h"
#include "pdk_records_expressions.h"
#include "pdk_records_fonts.h"
#include "pdk_records_spacing.h"
#include "pdk_records_smartshapes.h"
#include "pdk_records_specs.h"
#include "pdk_types.h"
#include "shiftrun.h"
#include "spacingmeasure.h"
#include "staffsystems.h"
#include "tdata.h"
#include "tentryrecord.h"
#include "tnspchanges.h"
#include "tpitch.h"
#include "transferrecords.h"
#include "tscoreexpressions.h"
#include "ttextexpressions2012.h"

struct TEntryStep;
enum class TEntryOutcome : int;
struct TLoop2Step;

// Slots of the kernel's beat-chart buffers: the header and up to 1999 elements.
constexpr int kBeatChartSlots = BEATCHART_MAX_ELEMENTS + 1;

// The document's slur-contour preferences ('O\x0252' {-2, 0}; 24 bytes): short, medium and long
// slur as (span, inset, height), then three words the slur tools do not read.
struct TSlurContour {
    int16_t words[12] = {};
};
static_assert(sizeof(TSlurContour) == 24);

class TMiscKernel {
  public:
    TMiscKernel();
    // Frees the loaded score lists. Kernels are destroyed through their own concrete type.
    ~TMiscKernel();
    TMiscKernel(const TMiscKernel&) = delete;
    TMiscKernel& operator=(const TMiscKernel&) = delete;

    // The result list of the dialog; nothing in a kernel without one.
    virtual void MacListAdd(eu16string text);
    virtual void MacClearList();
    // The dialog's Go and Close buttons and its timer; nothing in a kernel without a dialog.
    virtual void InitButtons();
    virtual void StartTimer();
    // Reloads the score lists and refills the dialog's selection list; nothing without a dialog.
    virtual void UpdateListBox(OpaqueCocoaWindow* window, bool);

    // Loads the staff systems, the score's staff list and its groups anew (each owned).
    void LoadLists();
    // Deletes the loaded lists and sets them to null.
    void DisposeOfLists();

    // The result list: emptied, or one more line (in the system text encoding; a line it cannot
    // represent shows empty). The line count grows by one per line, whichever kernel shows it.
    void ClearList();
    void ListAdd(AnsiString line);
    // The number the text begins with (after white space), 0 when it begins with none; `error` is
    // set when the text is not a decimal number as a whole (left as it was otherwise). The other
    // arguments are not read.
    double Evaluate(AnsiString text, double, double, double, double, bool& error, bool&);

    // A tool run: re-reads the host's regions (rereadRegions), opens the undo edit named after the
    // tool (startUndo), runs the tool here or through CallUtility, closes the edit, reports removed
    // beat-chart handles, restarts when asked and refreshes a changed beat-chart display. param is
    // the button that started the run (1 Go). Nonzero when the tool ran.
    int Engine(int tool, int variant, int param, bool startUndo, bool rereadRegions);
    // Opens the host undo edit titled after the tool, unless one is open.
    void DoStartHostEdit(int tool, int variant);
    // Pitch-name options become the host's MIDI key numbers.
    void PrepareData();
    // Document facts refreshed before every run.
    void BasicInit();
    // Every tool the engine does not run itself: preconditions, region, mass edit, routine. 0 when a
    // precondition failed or the region question was declined, -1 for a region of no measures, else
    // 1 (also when the routine failed: that only rolls the mass edit back).
    int CallUtility(int tool, int variant, int param);
    // The routine of the tool by the dispatch table; true when it succeeded.
    bool RunToolRoutine(int param);
    // A progress text as the title of the kernel's dialog; nothing without a dialog.
    void TitleMsg(const char* text);
    void TitleMsg(const AnsiString& text);
    void TitleMsg(const eu16string& text);
    // The host's selection, and its Copy and Paste queued to run after the tool: the region from
    // the start of `from`'s measure to the end of lastMeasure on `from`'s slot (to lastSlot when not
    // 0), made current and redrawn; the queue's head emptied. Copy queues the host's Copy as the
    // next entry, Paste its Clear and Paste (by host year). Nothing for a slot below 1.
    void FX_SelectRegion(EMUSICPOINT* from, int lastMeasure, bool flag, int lastSlot);
    void FX_Copy(EMUSICPOINT* from, int lastMeasure, EMUSICPOINT* to, bool flag1, int amount, bool flag2);
    void FX_Paste(EMUSICPOINT* from, int lastMeasure, EMUSICPOINT* to, bool flag1, int amount, bool noPaste,
                  bool flag2);
    // The dialog's Go button: its text (without '&', cut at a backspace) and whether it is enabled.
    void SetOKButtonLabel(char const* label, bool enable);
    // The dialog's title: the tool's menu name without "MV ", '&' and "...", with the version.
    void ShowTitle();

    // The region driver: walks the run's region measure by measure, staff by staff and over the
    // shown layers, runs the tool's entry hooks, saves changed frames and frees every frame. False
    // when the user cancelled in the progress display (or there is no region to walk).
    bool MainLoop(int param);
    // The per-measure step of MainLoop (the measure's specification is in measureSpec and curMeasure
    // is set): the spacing tools' beat-chart work, reached through the tool layers; pass counts the
    // repetitions on one measure. done: the walk skips the measure's entries.
    void DoMeasureStuff(bool& done, int pass);

    // The loaded beat chart (one at a time, in beatChart, chartCount, effPos and marks).
    // Reads the chart of the measure whose specification is in measureSpec (spacing modes 2 and 6).
    void LoadBeatChart(int measure);
    // Writes the chart back, dropping the marked elements (never the header or handle 1) when asked,
    // and deletes the records a longer chart left behind; records the measure for the refresh.
    void SaveBeatChart(int measure, bool dropMarked);
    // Recomputes the cumulative positions and joins each element's end to the next kept handle; true
    // when the chart is manually positioned.
    bool logBC(bool skipMarked);
    bool isManualPositioning() const;
    // Freezes an automatically positioned chart into manual positions (the automatic lengths when
    // tight, else the larger of both); true when it was manual already or afterwards.
    bool EnsureBeatChartIsManual(bool tight);
    // EDU, manual and effective length of element i (0 the leading space).
    int EDUlen(int i) const;
    int Posilen(int i) const;
    int Efflen(int i) const;
    // Horizontal position of an EDU position of the loaded measure.
    int CalcBCpos(int edu) const;

    // The current tool's work on one entry of the walk, in the tools' fixed order.
    virtual TEntryOutcome EntryHooks(TEntryStep& step);
    // The current tool's work on a measure whose specification is in measureSpec, before its
    // staves; true when the walk is to skip the measure's entries.
    // The second region driver (staves, shown layers, then measures) with its own mass edit; false
    // when the user cancelled.
    bool MainLoop2();
    // A tool's work on one entry of MainLoop2; true when it changed the entry or the frame.
    virtual bool Loop2EntryWork(TLoop2Step& step);

    // Slur geometry: positions and distances from the measures' beat charts or widths, contours from
    // the document's slur-contour table (slurContour, loaded by the caller).
    // The horizontal position of an EDU position in the measure whose spec and chart are loaded.
    int CalcPosition(int edu, int measure);
    // From position 1 to position 2 (measure2 >= measure1); loads specs into measureSpec.
    int CalculateDistance(int measure1, int edu1, int measure2, int edu2);
    // The contour height for a span; the inset comes back through `inset`.
    int CalculateSlurContour(int span, int& inset);
    bool IsSlurAbove(const EDTOldSmartShape& shape, bool stemUp1, bool stemUp2, int layer,
                     bool otherLayersHoldNotes);
    // Recomputes the contour of a note-attached slur in place; true when it wrote one.
    bool ResetSlurContour(EDTOldSmartShape& shape, int slot1, int slot2, int staffList, bool keepManual,
                          int distancePercent, int heightPercent);
    // Loads the beat chart of the measure whose spec is in measureSpec and computes its effective
    // positions into effPos; false when the measure has none to measure by.
    bool LoadSlurBeatChart(int measure);
    bool HasSlurBeatChart() const;

    // Options of the run
    TData data[kOptionValues];       // option k is data[k - 1]
    TData subData[2][kOptionValues]; // the sub-dialog's ("More..."); the first set is filled at start
    uint64_t curMeasure = 0;         // the measure a region driver works on
    int32_t tool = 0;                // 0 to 89
    int32_t variant = 0;             // of the menu code (code / 100)
    int32_t optionsVariant = 0;
    int32_t listCount = 0; // lines added to the result list

    // Kept between passes and steps
    std::vector<TNSPchanges> spacingChanges; // New Spacing's entry-pass changes
    TSpacingMeasure spacingMeasure;          // New Spacing's first pass: the measure in hand
    AnsiString documentName;                 // the document the run began on
    std::vector<TBeatChartElement> savedBeatCharts;
    std::vector<EDTMeasureSpec2014> savedMeasureSpecs;
    std::vector<TEntryRecord> entryRecords; // Compare Entries' source entries
    std::vector<TFitMeasures> fitMeasures;
    std::vector<int32_t> timeSigs; // Compare Entries: beats * 65536 + beat duration per measure
    std::vector<EDTShortcut> shortcuts;
    std::vector<TPageGraphics> pageGraphics;
    std::vector<TPageTextU> pageTexts;
    std::vector<TPitch> pitches;
    std::vector<int32_t> pitchCounts;
    TTextExpressions2012 textExpressions;
    TScoreExpressions scoreExpressions;
    TSlurContour slurContour;
    TShiftRun shiftRun; // the Shift tool's accidental spacing and widths

    // The run's host edits and region
    FXMassEditHandle massEdit = nullptr;
    EREGION savedRegion{};   // New Spacing's first-step region
    int32_t rhythmStaff = 0; // New Spacing's complementary-rhythm staff while it stands; 0 = none
    int32_t measureCount = 0;

    // Beat charts
    int32_t removedHandles = 0;
    bool beatChartLoaded = false;
    bool layerPlaybackSet = false; // LP_PLAYBACK already set on the four layers in this run
    int32_t changedCharts = 0;
    int32_t rhythmStep = 0; // New Spacing's complementary-rhythm step; -1000 = not computed
    EDTBeatChartElement beatChart[kBeatChartSlots] = {};
    // Cumulative positions cum[0] .. cum[N + 1]: one more than the chart has slots.
    int32_t effPos[kBeatChartSlots + 1] = {};
    uint8_t marks[kBeatChartSlots] = {}; // marked for removal
    int32_t changedCharts2 = 0;
    int32_t chartMeasure = 0; // the measure last passed to LoadBeatChart
    int32_t refreshChart = 0; // a chart was saved: the engine redisplays refreshMeasure
    int32_t refreshMeasure = 0;
    int32_t chartCount = 0; // elements N of the loaded chart (0..1999)
    EDTMeasureSpec2014 measureSpec;
    std::vector<int32_t> eduLog2, addedSpace, scales, ratios, meanRatios;

    // Playback and Transfer
    std::vector<int32_t> playedKeys;
    std::vector<AnsiString> fontNames;    // the Transfer source document's fonts 0 to 255
    std::vector<uint8_t> transferClasses; // per kept definition: 1 musical, 2 dynamics
    bool transferExpressionsKept = false; // a copy collected the measure-attached expressions

    // Score lists, loaded on demand and owned
    TStaffSystems* systems = nullptr;
    TInstruments* instruments = nullptr;
    TGroups* groups = nullptr;

    TTransferPrefs transferPrefs;
    std::vector<EDTStaffSystemSpec2005> transferSystems; // Transfer's copy of the source's systems
    bool transferSystemsKept = false;
    bool transferLoaded[10] = {};
    bool transferEmpty = true;

    // Dialog list and enclosures
    std::vector<int32_t> selection; // per list line: chosen (nonzero)
    EDTEnclosure enclosure;
    bool enclosureValid = false;
    uint32_t playLayers = 0; // bit per layer in which the playback tools made notes
    // (staff, measure, 0-based layer) of the layers the playback tools emptied for their notes
    std::set<std::tuple<int, int, int>> clearedLayers;

    // Run state
    int32_t page = 1; // the dialog page (1-based tab) shown when the tool ran
    bool modeless = false;
    bool spacingStep2 = false;
    bool deleteEntry = false; // the driver deletes the current entry
    bool loadRefused = false; // an entry routine met a load the host refused: the walk fails
    bool playbackWritten = false;
    bool askedAnswer = false;
    bool asked = false;
    bool restart = false;       // the engine runs the tool once more
    int32_t restarts = 0;       // restarts of the run in progress
    bool routineFailed = false; // the last CallUtility rolled its mass edit back
    bool storesRefused = false; // ... because the host refused to store what it wrote

    long refusedStoresBefore = 0; // the stores the host had refused when the run's work began

    // Chord tools
    EHostFont chordFont;
    EHostFont suffixFont;
    uint8_t chordPrefs[12] = {}; // 'pfcp'

    // Parenthesized Trill Notes: grace notes of the chosen value whose next entry could not take
    // their trill note
    int32_t trillNotesPassedOver = 0;

    // Re-spacing after the run
    bool respace = false;
    int32_t respaceFirst = 0;
    int32_t respaceLast = 0;

    OpaqueCocoaWindow* window = nullptr; // the options dialog of the run, or null
};
