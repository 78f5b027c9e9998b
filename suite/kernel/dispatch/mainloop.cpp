// The region driver MainLoop: measures, then staves, then the shown layers of each staff; every
// frame is loaded once, saved when a hook changed it and always freed before the next one.
#include "mainloop.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "cleantgf.h"
#include "commandglobals.h"
#include "compareentries.h"
#include "driverroutines.h"
#include "entryframes.h"
#include "findreset.h"
#include "fontnames.h"
#include "fxcalls.h"
#include "fxrecords.h"
#include "fxutilspecs.h"
#include "keptlyrictexts.h"
#include "layeroptimization.h"
#include "mvmsgs.h"
#include "newspacing.h"
#include "notetokey.h"
#include "recordhelpers.h"
#include "rests.h"
#include "shift.h"
#include "resultlist.h"
#include "smartshapes.h"
#include "tmisckernel.h"
#include "toolroutines.h"
#include "playbackhook.h"
#include "trillnotes.h"
#include "tuplets.h"
#include "transposedview.h"
#include "tremolos.h"

namespace {

constexpr int kWholeMeasureEnd = 0x7FFFFFFF;

// Tools that read the staff's specification or its keys in their entry hooks.
bool ReadsStaffSpec(const TMiscKernel& k) {
    return k.tool == 57 || k.tool == 69 || (k.tool == 20 && k.rhythmStep == -1000);
}
bool ReadsKeys(int tool) {
    static constexpr int kTools[] = {20, 32, 57, 60, 61, 63, 65, 67, 69, 76, 82};
    return std::find(std::begin(kTools), std::end(kTools), tool) != std::end(kTools);
}

// Tools whose entry hooks read syllables and write no lyric text: the texts they read are kept for
// the walk, each loaded once (a long verse is read syllable after syllable).
bool ReadsSyllables(int tool) {
    static constexpr int kTools[] = {5, 13, 17, 20, 32};
    return std::find(std::begin(kTools), std::end(kTools), tool) != std::end(kTools);
}

constexpr int kNotEngraverMessage = 19;

// Laisser Vibrer's ties are drawn for the Engraver music font.
bool FontZeroIsEngraver() {
    char name[256] = {};
    if (!FX_FontNumToName(0, &name)) return false;
    std::string upper(name);
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper.find("ENGRAVER") != std::string::npos;
}

// Harmonica Griffschrift is written without a key signature. The keys go before the walk, every
// note of their measures then stored against C at the pitch it sounds: the conversion reads the
// notes it rewrites in C, and all it leaves (the entries before or after the selected positions,
// rests, a note without a button, the other staves, the hidden layers) keeps its pitch.
void ClearKeys(const EREGION& region) {
    for (int m = region.start.measure; m <= region.end.measure; ++m) {
        EDTMeasureSpec2014 spec;
        if (!fx_loadmeasurespec(short(m), spec)) continue;
        spec.key = 0;
        SaveMeasureSpecKeepingPitches(m, spec);
    }
}

bool IsGrace(const EXTGF2005a* frame, int index) {
    return index >= 0 && index < frame->count && (frame->entries[index].flags & EF_GRACE) != 0;
}

// The entries of one loaded frame. EndRun when a hook ended the whole walk (the frame is then
// already freed).
TEntryOutcome WalkFrame(TMiscKernel& k, TEntryStep& step) {
    step.changed = step.reduce = step.tremoloStart = step.tremoloEnd = false;
    step.passOver = 0;
    if (k.tool == 20 && k.spacingStep2) step.changed = RestoreDeletedEntries(k, step);
    // The count is read again before every entry: hooks insert and delete entries.
    for (step.index = 0; step.index < step.frame->count; ++step.index) {
        const int e = step.index;
        step.spacing = TNSPchanges{};
        k.deleteEntry = false;
        step.previousIsGrace = IsGrace(step.frame, e - 1);
        step.nextIsGrace = IsGrace(step.frame, e + 1);
        const int32_t position = step.Entry().elldur;
        if (position < step.start || position > step.end) continue;
        const TEntryOutcome outcome = k.EntryHooks(step);
        if (outcome == TEntryOutcome::EndRun || step.failed) {
            FX_FreeTGF(step.frame, FX_VERSION);
            step.frame = nullptr;
            return TEntryOutcome::EndRun;
        }
        if (outcome == TEntryOutcome::StopFrame) break;
        if (k.deleteEntry && step.index >= 0 && step.index < step.frame->count) {
            FX_DeleteEXENTRY_PreservingEnharmonics(step.frame, short(step.index), 1);
            --step.index; // the entry that moved into its place comes next
            step.changed = true;
        }
    }
    if (k.tool == 20 && !k.spacingStep2)
        step.changed = ComplementaryRhythm(k, step, k.spacingMeasure) || step.changed;
    if (!step.frame) return TEntryOutcome::Next; // lost while saving and loading it again
    if (step.changed) {
        if (step.reduce) FX_ReduceEntries(step.frame, FX_VERSION);
        FX_SaveTGF(step.frame, FX_VERSION);
    }
    FX_FreeTGF(step.frame, FX_VERSION);
    step.frame = nullptr;
    return TEntryOutcome::Next;
}

} // namespace

void HandlePartialMeasureSelection(int measure, int staff, EREGION region, int& start, int& end,
                                   int measureDuration) {
    start = 0;
    end = kWholeMeasureEnd;
    const EMUSICPOINT first = region.start, last = region.end;
    const bool isStart = measure == first.measure;
    const bool isEnd = measure == last.measure && last.eduPosition != kWholeMeasureEnd;
    if (!isStart && !isEnd) return;
    // A negative score duration would flip the window and 0 would divide by zero: take the host's.
    const int64_t score = measureDuration > 0 ? measureDuration : SafeGetMeasureDuration(0, short(measure));
    const int64_t own = SafeGetMeasureDuration(short(staff), short(measure));
    auto scaled = [&](int32_t edu) {
        const int64_t v = int64_t(edu) * own / score;
        return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    if (isStart) start = scaled(first.eduPosition);
    if (isEnd) end = scaled(last.eduPosition);
}

bool MV_GetShowLayer(int layer) {
    return int16_t(FX_GetShowLayer(int16_t(layer), FX_VERSION)) != 0;
}

// The tools' entry work, in the walk's fixed order of tools.
TEntryOutcome TMiscKernel::EntryHooks(TEntryStep& step) {
    switch (tool) {
    case 58:
        if (RepairLyricsFlag(*this, step.Entry())) step.changed = true;
        break;
    case 63:
        if (step.compare) step.compare->Entry(*this, step);
        break;
    case 32:
        if (FindInEntry(*this, step)) step.found = true;
        // The syllable search, when the lyrics tools are there: on every entry, since a syllable stays
        // assigned to an entry that lost its lyrics flag; an empty text seeks nothing.
        if (!step.found && !data[kFindSyllable - 1].str.IsEmpty() && EntryRoutine(32) &&
            EntryRoutine(32)(*this, step))
            step.found = true;
        break;
    case 5:
    case 13:
    case 17:
    case 56:
    case 88:
        // The lyrics tools work on entries that carry lyrics.
        if ((step.Entry().flags & EF_LYRIC) && EntryRoutine(tool))
            step.changed = EntryRoutine(tool)(*this, step) || step.changed;
        break;
    case 79:
        step.changed = TupletsEntry(*this, step) || step.changed;
        break;
    case 66:
        // The Rests tool's first three branches end the entry step.
        if (RestsEntry(*this, step, [this](TEntryStep& s) {
                const auto minimize = DriverRoutines().minimizeRests;
                return minimize && minimize(*this, s);
            }))
            return TEntryOutcome::Next;
        break;
    case 23:
        step.changed = TremolosEntry(step,
                                     [this](EXENTRY& e1, EXENTRY& e2, EXENTRY* e3, TEntryStep& s) {
                                         const auto make = DriverRoutines().tremolo;
                                         return make && make(*this, e1, e2, e3, s);
                                     }) ||
                       step.changed;
        break;
    case 0:
        if (TTrillNoteRoutine make = TrillNoteRoutine())
            TrillNotesEntry(*this, step, [this, make](TEntryStep& s) { return make(*this, s); });
        if (!step.frame) return TEntryOutcome::StopFrame; // it did not load again
        break;
    case 67:
        if (TPlaybackArticulationRoutine play = PlaybackArticulationRoutine();
            play && data[11].val && (step.Entry().flags & EF_ARTIC)) {
            step.endRun = false;
            step.changed = play(*this, step) || step.changed;
            // A rendering that failed (no free layer, a declined question) ends the whole run.
            if (step.endRun) return TEntryOutcome::EndRun;
        }
        break;
    case 57:
        step.changed = ShiftEntry(*this, step, shiftRun) || step.changed;
        break;
    case 20: {
        // The syllable pass is the lyrics tools'; the step's change record is the one it fills.
        TSpacingRoutines routines;
        if (EntryRoutine(20))
            routines.syllables = [this](TEntryStep& s, TNSPchanges&) { return EntryRoutine(20)(*this, s); };
        if (ExtraNotesRoutine())
            routines.extraNotes = [this](TEntryStep& s, TNSPchanges&) {
                return ExtraNotesRoutine()(*this, s);
            };
        const bool changed = spacingStep2 ? PostProcessor(*this, step.Entry())
                                          : NewSpacingEntry(*this, step, spacingMeasure, routines);
        step.changed = changed || step.changed;
        break;
    }
    default:
        // The tools of the layers above the kernel that work entry by entry.
        if (const TEntryRoutine routine = EntryRoutine(tool))
            step.changed = routine(*this, step) || step.changed;
        break;
    }
    return TEntryOutcome::Next;
}

bool TMiscKernel::MainLoop(int param) {
    if (!PSelRegion) return false;
    loadRefused = false;
    const EREGION region = *PSelRegion;
    const uint16_t list = region.start.staffList;
    // Shift and Rests centre on the system's width factor.
    if ((tool == 57 || tool == 66) && !systems) systems = new TStaffSystems(nullptr);
    if (tool == 57) {
        shiftRun = LoadShiftRun(*this);
        shiftRun.accidentalLogic2004 = GetUsing2004AccidentalLogic();
    }
    if (tool == 60) SmS.Update(region.start.measure, region.end.measure);
    if ((tool == 57 && page == 2 && data[6].val != 0) || (tool == 20 && data[7].val != 0 && !spacingStep2))
        SmS.LoadAll(region.start.measure, region.end.measure);
    if (tool == 61) {
        if (!FontZeroIsEngraver()) AlertMessage(0, kNotEngraverMessage, 0, 0, false);
        LoadLayerPrefs();
    }
    // Compare Entries reads the source region with param 3 and compares with any other.
    TCompareEntries compare;
    TResultRun results;
    if (tool == 63 && !compare.Prepare(*this, region, param == 3)) return false;
    if (tool == 32) {
        ClearList();
        data[kFindSyllable - 1].str = data[kFindSyllable - 1].str.UpperCase();
    }
    if (tool == 60 && page == 2) ClearKeys(region);
    trillNotesPassedOver = 0;
    const TKeptLyricTexts keptTexts(ReadsSyllables(tool));
    for (curMeasure = uint64_t(int64_t(region.start.measure)); int64_t(curMeasure) <= region.end.measure;
         ++curMeasure) {
        const int m = int(int64_t(curMeasure));
        if (!FX_MassEditProgress(massEdit, 1, 0, m, -1, FX_VERSION)) return false;
        const int scoreDuration = FX_GetMeasureDuration(0, int16_t(m), FX_VERSION);
        if (tool == 20) spacingMeasure = TSpacingMeasure{};
        // The measure step runs on the loaded specification (it writes the buffer back); a measure of
        // the region whose specification does not load cannot be worked on.
        if (!fx_loadmeasurespec(short(m), measureSpec)) {
            ShowLoadRefused();
            return false;
        }
        if (tool == 63) {
            compare.Measure(*this, m, m - region.start.measure);
        } else {
            bool done = false;
            DoMeasureStuff(done, 0);
            if (done) continue;
        }
        bool found = tool == 32 && FindExpressionInMeasure(*this, m, region);
        bool trillMade = false;
        for (int s = region.start.slot; s <= region.end.slot; ++s) {
            TEntryStep step;
            step.compare = &compare;
            step.measure = m;
            step.measureIndex = m - region.start.measure;
            step.slot = s;
            step.staffList = list;
            step.staff = FX_SlotToInst(int16_t(s), list, FX_VERSION);
            playLayers = 0; // the layers that received playback notes, per staff and measure
            HandlePartialMeasureSelection(m, step.staff, region, step.start, step.end, scoreDuration);
            if (ReadsStaffSpec(*this)) fx_loadcurrstaffspec(step.staff, m, 0, step.staffSpec);
            // Join Rests and the extracted-parts tool work on a staff's layers together.
            if (tool == 25) {
                if (DriverRoutines().joinRests &&
                    !DriverRoutines().joinRests(*this, list, m, s, step.start, step.end)) {
                    ShowLoadRefused();
                    return false;
                }
                continue;
            }
            if (const TStaffRoutine routine = StaffRoutine(tool)) {
                routine(*this, step);
                continue;
            }
            if (ReadsKeys(tool)) {
                step.concertKey =
                    int16_t(FX_GetKeySig(int16_t(m), int16_t(step.staff), 0, nullptr, FX_VERSION));
                step.displayedKey = int16_t(
                    FX_GetKeySig(int16_t(m), int16_t(step.staff), transposed ? 1 : 0, nullptr, FX_VERSION));
            }
            for (int layer = 0; layer < 4; ++layer) {
                if (!MV_GetShowLayer(layer)) continue;
                step.frame = FX_LoadTGF(list, int16_t(s), int16_t(m), int16_t(layer), 1, FX_VERSION);
                // The host gives every cell of the region, an empty one too: one it did not give
                // would be passed over as if it held nothing.
                if (!step.frame) {
                    ShowLoadRefused();
                    return false;
                }
                step.layer = layer;
                const bool ended = WalkFrame(*this, step) == TEntryOutcome::EndRun;
                if (loadRefused) {
                    ShowLoadRefused();
                    return false;
                }
                trillMade = trillMade || step.trillMade;
                found = found || step.found;
                if (ended) return !step.failed;
            }
        }
        if (tool == 32) results.EndOfMeasure(*this, m, found, region.end.measure);
        if (tool == 63 && param != 3) compare.EndOfMeasure(*this, m, region.end.measure);
        if (trillMade) {
            respace = true;
            if (respaceFirst == 0) respaceFirst = m;
            respaceLast = std::max(respaceLast, m);
        }
    }
    if (tool == 63) compare.EndOfRun(*this);
    if (tool == 0) TrillNotesPassedOver(*this);
    if (tool == 32 && listCount == 0) ListAdd(AnsiString("Nothing found."));
    return true;
}
