// The kernel's table of the tools' routines, filled when the plug-in loads: each entry hands the
// run's kernel to the routine of its tool layer with the arguments that routine takes. The kernel
// sits below the tool layers and reaches them only through this table.
#include "beatcharttools.h"
#include "commandglobals.h"
#include "fxcalls.h"
#include "mainloop.h"
#include "driverroutines.h"
#include "eu16string.h"
#include "fxcalls.h"
#include "mvmsgs.h"
#include "selregion.h"
#include "noteservices.h"
#include "cuenotes.h"
#include "partservices.h"
#include "restsjoining.h"
#include "humanplayback.h"
#include "tremolo.h"
#include "laisservibrer.h"
#include "remove.h"
#include "specialmods.h"
#include "spacingservices.h"
#include "staffsystems.h"
#include "textservices.h"
#include "tmisckernel.h"
#include "toolroutines.h"
#include "playbackhook.h"
#include "trillnote.h"
#include "trillnotes.h"

namespace {

bool On(const TMiscKernel& k, int option) {
    return k.data[option - 1].val != 0;
}

// Tools the engine runs itself.
bool BeamBreakerTool(TMiscKernel& k, int) {
    return BeamBreaker(k);
}
bool ScaleStaffPositions(TMiscKernel& k, int) {
    return SpaceStaves(k, k.data);
}
bool CopySystemOptimization(TMiscKernel& k, int) {
    return CopyStaves(k.data);
}
bool Sorter(TMiscKernel& k, int) {
    return TextExpressionSorter(k);
}
bool CueNotes(TMiscKernel& k, int) {
    return AddCueNotes(k);
}
// Word Extensions, Hyphens: its region may be the whole document after asking; the page the dialog
// was on picks the pass.
bool WordExtensions(TMiscKernel& k, int) {
    const bool keep = selregioncanask;
    selregioncanask = true;
    SelRegion(true, 0);
    selregioncanask = keep;
    if (!PSelRegion) return false; // the whole document was declined
    switch (k.page) {
    case 1:
        return int16_t(WordExtExecute(PSelRegion, DocRegion, &k.data, 'W')) != 0;
    case 3: {
        // The hyphens at measure starts are placed whether or not a system break needed one; a
        // cancel in either pass fails the run, which rolls the other back too.
        bool cancelled = false;
        const bool hyphens = WordExtExecute(PSelRegion, DocRegion, &k.data, 'H', &cancelled) != 0;
        if (cancelled || !On(k, 21)) return hyphens;
        const bool atMeasures = WordExtExecute(PSelRegion, DocRegion, &k.data, 'J', &cancelled) != 0;
        return !cancelled && (hyphens || atMeasures);
    }
    case 4:
        return int16_t(WordExtExecute(PSelRegion, DocRegion, &k.data, 'J')) != 0;
    default: {
        bool cancelled = false;
        if (DoDeleteWordExtensions(PSelRegion, On(k, 11), k.data[11].val, &cancelled)) return true;
        if (!cancelled)
            _AlertMessage(
                0, AnsiString(eu16string(L"No word extensions were found to remove")),
                AnsiString(eu16string(L"Es wurden keine Textlängenstriche zum Entfernen gefunden.")), 0, 0);
        return false;
    }
    }
}

// Tools of the dispatch table.
bool ProcessExtractedParts(TMiscKernel& k, int) {
    return IgnoredLayersAccepted(k.data[12].str) && PrepareProcessPartSettings(k.data, k.page) != 0 &&
           k.MainLoop(0);
}
bool Distribution(TMiscKernel& k, int) {
    return DistributeParts(k);
}
bool AlignMove(TMiscKernel& k, int) {
    return AlignDynamics(k, *PSelRegion, k.data, true, nullptr, nullptr, k.massEdit, k.measureCount, nullptr);
}
bool CharacterSet(TMiscKernel& k, int) {
    return ConvertCharacterSet(k);
}
bool Fit(TMiscKernel& k, int) {
    return FitMeasures(k);
}
bool Combine(TMiscKernel& k, int) {
    return CombineStuff(k);
}
bool Spreadsheet(TMiscKernel& k, int) {
    return Export(k);
}
bool Widths(TMiscKernel& k, int) {
    return MeasureWidths(k, PSelRegion, k.data);
}
bool Hairpins(TMiscKernel& k, int) {
    return CreateHairpins(k);
}
bool Split(TMiscKernel& k, int) {
    TStaffSystems systems(nullptr);
    return SplitSystem(k, k.data[0].val, systems, true);
}
bool HarpPedaling(TMiscKernel& k, int) {
    return MainLoop3(k);
}
bool FillPatterns(TMiscKernel& k, int) {
    return FillWithPatterns(k);
}
bool BeforeDeleting(TMiscKernel& k, int) {
    if (!MeasureLayout(k, PSelRegion->start.measure - PSelRegion->end.measure - 1, 0)) return false;
    AlertMessage(0, 5, 0, 0, false); // next, delete the measures
    return true;
}
bool AfterInserting(TMiscKernel& k, int) {
    return MeasureLayout(k, k.data[0].val, k.data[1].val);
}
bool Join(TMiscKernel& k, int) {
    return JoinSystems(k);
}
bool ShiftOptimization(TMiscKernel& k, int) {
    return ShiftSystems(k);
}
bool TransferTool(TMiscKernel& k, int param) {
    return Transfer(k, param);
}
bool Baselines(TMiscKernel& k, int) {
    return LyricsBaselines(k) != 0;
}
bool Rotate(TMiscKernel& k, int) {
    return RotateMusic(k);
}
bool Import(TMiscKernel& k, int) {
    return k.page == 1 ? ImportAuricle(k) : ImportMidi(k);
}
bool PitchesUsed(TMiscKernel& k, int) {
    return PitchesUsedTool(k);
}
bool AnalyzeTool(TMiscKernel& k, int) {
    return Analyze(k);
}
// Special Modifications: the smart shapes (page 2) once a region, the search (page 1) after its
// pitch criterion reads.
bool SpecialModifications(TMiscKernel& k, int param) {
    return k.page == 1 ? SearchAndModify(k, param) : ModifySmartShapes(k);
}
bool PlaybackTool(TMiscKernel& k, int param) {
    return Playback(k, param);
}
bool IncipitsTool(TMiscKernel& k, int) {
    return Incipits(k) != 0;
}
bool Expressions(TMiscKernel& k, int) {
    k.LoadLists();
    // A refused factor fails the run: the run would otherwise report the changes it did not make.
    const bool done = ConvertScoreExpressions(k, PSelRegion->start.measure, PSelRegion->end.measure,
                                              *PSelRegion, k.instruments, k.systems);
    k.DisposeOfLists();
    return done;
}
bool EnclosuresTool(TMiscKernel& k, int) {
    return Enclosures(k);
}
bool Regions(TMiscKernel& k, int) {
    return MakeRegions(k);
}
bool ModifySlurs(TMiscKernel& k, int) {
    return ResetSlurs(k);
}
bool Midi(TMiscKernel& k, int) {
    return MidiTools(k) != 0;
}
bool Distribute(TMiscKernel& k, int) {
    return DistributeNotes(k) != 0;
}
bool SplitPoint(TMiscKernel& k, int) {
    return SmartSplitPoint(k);
}
// One staff at a time; the region keeps the last slot afterwards.
bool Explode(TMiscKernel& k, int) {
    const int first = PSelRegion->start.slot, last = PSelRegion->end.slot;
    for (int s = first; s <= last; ++s) {
        PSelRegion->start.slot = PSelRegion->end.slot = int16_t(s);
        if (!ExplodeToLayers(k)) return false;
    }
    return true;
}
bool ChordStyles(TMiscKernel& k, int) {
    return CustomChordStylesTool(k);
}
bool TransposeNotes(TMiscKernel& k, int) {
    return TransposeTool(k);
}
bool ReplacePitchClasses(TMiscKernel& k, int) {
    return ReplacePitchesTool(k);
}
bool PitchNames(TMiscKernel& k, int) {
    return AddPitchNames(k);
}

// New Spacing's squeeze of overlong notes, at the staff's barline.
bool ExtraNotes(TMiscKernel& k, TEntryStep& s) {
    const int duration = FX_GetMeasureDuration(int16_t(s.staff), int16_t(s.measure), FX_VERSION);
    return HandleExtraNotes(s.Entry(), s.frame, s.index, k.measureSpec, duration, s.spacing);
}

struct Route {
    int tool;
    TToolRoutine routine;
};

constexpr Route kRoutes[] = {
    {8, BeamBreakerTool},
    {9, Sorter},
    {62, WordExtensions},
    {14, ScaleStaffPositions},
    {15, ChordStyles},
    {16, CopySystemOptimization},
    {24, CueNotes},
    {26, ProcessExtractedParts},
    {27, Distribution},
    {29, AlignMove},
    {30, CharacterSet},
    {34, Fit},
    {35, Distribution},
    {36, Combine},
    {37, Spreadsheet},
    {38, Widths},
    {44, Hairpins},
    {45, Split},
    {47, HarpPedaling},
    {49, FillPatterns},
    {51, BeforeDeleting},
    {52, AfterInserting},
    {53, Join},
    {54, ShiftOptimization},
    {55, TransferTool},
    {56, Baselines},
    {57, Rotate},
    {59, Import},
    {60, PitchesUsed},
    {64, AnalyzeTool},
    {65, SpecialModifications},
    {67, PlaybackTool},
    {69, ReplacePitchClasses},
    {68, IncipitsTool},
    {72, Expressions},
    {73, EnclosuresTool},
    {74, Regions},
    {75, ModifySlurs},
    {77, Midi},
    {78, Distribute},
    {81, SplitPoint},
    {82, TransposeNotes},
    {84, Explode},
    {87, PitchNames},
};

// The per-entry work of region-driver tools that live in the tool layers.
struct EntryRoute {
    int tool;
    TEntryRoutine routine;
};

constexpr EntryRoute kEntryRoutes[] = {
    {1, RemoveEntry},          {60, CountPitchesEntry},
    {61, LaisserVibrerEntry},  {65, SpecialModificationsEntry},
    {69, ReplacePitchesEntry}, {82, TransposeEntry},
};
// The drivers' hooks of the note tools.
bool JoinRestsHook(TMiscKernel&, int, int measure, int slot, int start, int end) {
    return JoinRests(measure, slot, start, end);
}

// The driver passes no staff: the slot's staff in the region's list.
bool TremoloHook(TMiscKernel& k, EXENTRY& e1, EXENTRY& e2, EXENTRY* e3, TEntryStep& s) {
    return Tremolos(k, e1, e2, e3, s.staffList, s.slot, s.measure, s.layer,
                    FX_SlotToInst(int16_t(s.slot), s.staffList, FX_VERSION));
}

// Parenthesized Trill Notes and Fix Trill Notes at the driver's entry step.
bool TrillNoteStep(TMiscKernel& k, TEntryStep& s) {
    short index = short(s.index);
    const bool made =
        MakeTrillNote(k, s.frame, s.measure, index, k.data, k.subData, k.variant, s.slot, s.layer);
    s.index = index;
    return made;
}

// Smart Playback's articulations at the driver's entry step.
bool PlaybackArticulationStep(TMiscKernel& k, TEntryStep& s) {
    bool go = true;
    const uint32_t flags = s.Entry().flags;
    PlaybackArticulation(k, s.measure, s.staff, s.layer, s.Entry(), go, s.concertKey, false);
    s.endRun = !go;
    return s.Entry().flags != flags;
}

bool PlaybackArticulation2Step(TMiscKernel& k, TLoop2Step& s) {
    bool go = true;
    const uint32_t flags = s.Entry().flags;
    PlaybackArticulation(k, s.measure, s.staff, s.layer, s.Entry(), go, s.concertKey, true);
    return s.Entry().flags != flags;
}

// Filled at load, before the host can invoke anything.
const bool kRoutesSet = [] {
    SetTrillNoteRoutine(&TrillNoteStep);
    SetPlaybackArticulationRoutine(&PlaybackArticulationStep);
    SetPlaybackArticulation2Routine(&PlaybackArticulation2Step);
    for (const Route& r : kRoutes)
        SetToolRoutine(r.tool, r.routine);
    SetMeasureStep(DoMeasureStuff);
    for (const EntryRoute& r : kEntryRoutes)
        SetEntryRoutine(r.tool, r.routine);
    SetLoop2Routine(15, RenameChordsStep);
    for (int tool : {5, 13, 17, 20, 32, 56, 88})
        SetEntryRoutine(tool, LyricsEntry);
    SetExtraNotesRoutine(ExtraNotes);
    DriverRoutines().joinRests = JoinRestsHook;
    DriverRoutines().minimizeRests = MinimizeRestsStep;
    DriverRoutines().tremolo = TremoloHook;
    DriverRoutines().humanPlaybackOn = IsHumanPlaybackOnFor;
    SetStaffRoutine(26, ProcessPartsStaff);
    SetExpressionListRoutine(&TextExpressionListLines);
    SetSortRecordsRoutine([] { PrepareSortRecords(AnsiString()); });
    return true;
}();

} // namespace
