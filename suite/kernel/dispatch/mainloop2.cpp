// The region driver MainLoop2 and the tool work that lives inside it (rest filling, the playback
// pass); the other tools' entry work comes in through Loop2EntryWork.
#include "mainloop2.h"

#include <algorithm>
#include <array>
#include <memory>

#include "accidentals.h"
#include "changedurations.h"
#include "cleantgf.h"
#include "commandglobals.h"
#include "createslurs.h"
#include "crossstaff.h"
#include "entryframes.h"
#include "hostyear.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "mainloop.h"
#include "mvmsgs.h"
#include "notetokey.h"
#include "padrests.h"
#include "playbackhook.h"
#include "random.h"
#include "respellnotes.h"
#include "smartshapes.h"
#include "tmisckernel.h"
#include "toolroutines.h"
#include "transposedview.h"

namespace {

constexpr uint16_t kNoFillFlags = 0x40 | 0x80; // measure flags under which Fill leaves a measure alone

bool On(const TMiscKernel& k, int option) {
    return k.data[option - 1].val != 0;
}

// Fill: pads the gap at the end of the frame with rests. True when the frame is to be saved.
bool FillMeasure(TMiscKernel& k, TLoop2Step& s) {
    const uint16_t flags = k.measureSpec.flags;
    if (flags & kNoFillFlags) return false;
    const int count = FrameEntryCount(s.frame);
    const bool qualifies = (count > 0 && On(k, 2)) || (count == 0 && On(k, 1) && s.layer == 0);
    if (!qualifies) return false;
    const int d = FX_GetTGFDuration(s.frame, FX_VERSION);
    if (d >= s.measureDuration) return false;
    const int deviation = k.data[5].val;
    const int coin = deviation > 0 ? random(2) : 0;
    const int length = FillLength(s.measureDuration - d, k.data[4].val, deviation, coin);
    const int beat = k.measureSpec.beatDuration;
    PadRests(s.frame, length, short(count), short(On(k, 4) ? 1 : 0), 0, beat, On(k, 3), 1024, false, 0);
    return true; // saved even when nothing was padded
}

// The playback pass on one entry; true when the entry changed.
bool PlaybackEntry(TMiscKernel& k, TLoop2Step& s, bool alterDurations) {
    EXENTRY& e = s.Entry();
    bool legato = false;
    if (alterDurations) {
        const uint32_t flags = e.flags;
        const uint16_t flags2 = e.flags2;
        const uint32_t firstNote = e.numNotes > 0 ? e.notes[0].flags : 0;
        if (flags2 & EF2_SMARTMARKS) s.slurNesting += SmS.GetNetSlurs(int(uint32_t(e.entryNumber)));
        legato = ((flags & EF_NOTE) && (firstNote & NF_TIESTART)) || s.slurNesting > 0;
    }
    bool changed = false;
    // The articulations' playback (entries with EF_ARTIC) is the playback tool's own work and joins
    // here through Loop2EntryWork. A note whose staccato was taken off has no articulations left,
    // yet its played key keeps the staccato's shift until this pass resets it.
    const bool staccatoShift = On(k, 25) && (e.flags & EF_PERFDATA);
    if ((e.flags & EF_ARTIC) || staccatoShift) changed = k.Loop2EntryWork(s) || changed;
    if (alterDurations && !legato) changed = ChangeDurations(s.Entry(), k.data[27].val) || changed;
    return changed;
}

} // namespace

int Loop2ProgressSteps(int slots, int measures) {
    const int64_t steps = int64_t(slots) * measures * (MV_GetShowLayer(1) == MV_GetShowLayer(2) ? 4 : 1);
    return int(std::clamp<int64_t>(steps, 0, INT32_MAX));
}

int FillLength(int gap, int percent, int deviation, int coin) {
    const int64_t base = int64_t(percent) * gap / 100;
    int64_t length = base;
    if (deviation > 0) length = coin == 1 ? base + (gap - base) * deviation / 100 : base * deviation / 100;
    if (length < 0) return 0;
    return int(std::min<int64_t>(length - length % 512, INT32_MAX - 511));
}

namespace {

// The accidental rules as the tool's dialog items give them (items 1 to 9, in order).
TAccidentalsOptions AccidentalsOptionsOf(const TMiscKernel& k) {
    TAccidentalsOptions o;
    bool* fields[] = {&o.unfreeze,   &o.check,      &o.sharpsFlats,       &o.naturals,      &o.removeRepeats,
                      &o.wholeChord, &o.removeTied, &o.systemSharpsFlats, &o.systemNaturals};
    for (int i = 0; i < 9; ++i)
        *fields[i] = k.data[i].val != 0;
    return o;
}

} // namespace

// Each tool's work on one entry of the walk. Chord renaming and articulation playback join
// here with their tools.
bool TMiscKernel::Loop2EntryWork(TLoop2Step& step) {
    switch (tool) {
    case 41:
        return AccidentalsEntry(step, AccidentalsOptionsOf(*this), step.systems);
    case 42:
        return RespellEntry(step);
    case 46:
        return CreateSlursEntry(*this, step);
    case 85:
        return CrossStaffEntry(*this, step);
    case 67:
        if (TPlaybackArticulation2Routine play = PlaybackArticulation2Routine()) return play(*this, step);
        return false;
    default:
        if (const TLoop2Routine routine = Loop2Routine(tool)) return routine(*this, step);
        return false;
    }
}

bool TMiscKernel::MainLoop2() {
    if (!PSelRegion) return false;
    const EREGION region = *PSelRegion;
    const uint16_t list = region.start.staffList;
    const int first = region.start.measure, last = region.end.measure;
    auto staffSystems = std::make_unique<TStaffSystems>(nullptr);
    massEdit = FX_StartMassEdit(
        &region, Loop2ProgressSteps(region.end.slot - region.start.slot + 1, last - first + 1), FX_VERSION);
    // Without its mass edit the loop could not be rolled back (nor show progress): it does not start.
    if (!massEdit) return false;
    int steps = 0;
    bool cancelled = false, failed = false;
    const bool alterDurations = tool == 67 && On(*this, 27);
    if (tool == 46) {
        fx_loadother(MAKETAG('O', '\x02', '5', '2'), -2, 0, &slurContour, sizeof slurContour);
        LoadLayerPrefs();
    }
    if (tool == 15) {
        fx_loadglobal(MAKETAG('p', 'f', 'd', 'f'), 4, &chordFont, sizeof chordFont);
        fx_loadglobal(MAKETAG('p', 'f', 'd', 'f'), 5, &suffixFont, sizeof suffixFont);
        fx_loadglobal(MAKETAG('p', 'f', 'c', 'p'), 0, chordPrefs, sizeof chordPrefs);
    }
    for (int slot = region.start.slot; slot <= region.end.slot && !cancelled; ++slot) {
        TLoop2Step s;
        s.systems = staffSystems.get();
        s.slot = slot;
        s.staffList = list;
        s.staff = FX_SlotToInst(int16_t(slot), list, FX_VERSION);
        if (tool == 85) CrossStaffTargets(*this, s);
        fx_loadother(MAKETAG('S', 'O', 'I', 'S'), s.staff, 0, &s.staffSpec, sizeof s.staffSpec);
        s.previousStaff = EXENTRY{};
        int previousStaffKey = 0; // the key previousStaff is stored against
        std::array<std::unique_ptr<TNoteContext>, 4> contexts;
        for (int layer = 0; layer < 4; ++layer)
            contexts[size_t(layer)] = std::make_unique<TNoteContext>(s.staff, list, slot, layer);
        int firstShown = 0;
        while (firstShown < 3 && !MV_GetShowLayer(firstShown))
            ++firstShown;
        for (int layer = 0; layer < 4 && !cancelled; ++layer) {
            if (!MV_GetShowLayer(layer)) continue;
            s.layer = layer;
            s.slurNesting = s.noteEntries = 0;
            s.context = contexts[size_t(layer)].get();
            for (curMeasure = uint64_t(int64_t(first)); int64_t(curMeasure) <= last; ++curMeasure) {
                const int m = int(int64_t(curMeasure));
                s.measure = m;
                if (++steps % kLoop2ProgressEvery == 0 &&
                    !FX_MassEditProgress(massEdit, 1, slot, m, -1, FX_VERSION)) {
                    cancelled = true;
                    break;
                }
                HandlePartialMeasureSelection(m, s.staff, region, s.start, s.end, 0);
                // A measure of the region whose specification does not load would be taken for one
                // without beats.
                if (!fx_loadmeasurespec(short(m), measureSpec)) {
                    ShowLoadRefused();
                    return false;
                }
                s.measureDuration = measureSpec.beats * measureSpec.beatDuration;
                s.concertKey = int16_t(FX_GetKeySig(int16_t(m), int16_t(s.staff), 0, nullptr, FX_VERSION));
                s.displayedKey = int16_t(
                    FX_GetKeySig(int16_t(m), int16_t(s.staff), transposed ? 1 : 0, nullptr, FX_VERSION));
                s.swapKey = transposed ? s.displayedKey : s.concertKey;
                // Chord renaming on hosts from 2010 works on the measure's chords, not its frame: once
                // per staff and measure, in the first shown layer's pass.
                if (tool == 15 && HostYear >= 2010) {
                    const TLoop2Routine chords = Loop2Routine(tool);
                    if (chords && layer == firstShown) chords(*this, s);
                    failed = failed || s.failed;
                    continue;
                }
                s.targetChanged = false;
                if (tool == 85 && On(*this, 2) && s.targetSlot > 0)
                    s.targetFrame = FX_LoadTGF(list, int16_t(s.targetSlot), int16_t(m), 0, 1, FX_VERSION);
                // The entry before on the staff may stand in a measure of another key: the tools
                // compare it with this measure's notes as this key stores it.
                EntryToKey(s.previousStaff, previousStaffKey, s.concertKey);
                previousStaffKey = s.concertKey;
                s.frame = FX_LoadTGF(list, int16_t(slot), int16_t(m), int16_t(layer), 1, FX_VERSION);
                s.previousMeasure = EXENTRY{};
                // A cell of the region the host did not give would be passed over as if it held
                // nothing.
                if (!s.frame) {
                    if (s.targetFrame) s.targetFrame = FX_FreeTGF(s.targetFrame, FX_VERSION);
                    ShowLoadRefused();
                    return false;
                }
                s.changed = false;
                if (tool == 49) {
                    s.changed = FillMeasure(*this, s);
                } else {
                    for (s.index = 0; s.index < s.frame->count; ++s.index) {
                        const int32_t position = s.Entry().elldur;
                        if (position < s.start || position > s.end) continue;
                        const bool changed =
                            tool == 67 ? PlaybackEntry(*this, s, alterDurations) : Loop2EntryWork(s);
                        s.changed = s.changed || changed;
                        if (s.index < 0 || s.index >= s.frame->count) break;
                        s.previousMeasure = s.Entry();
                        s.previousStaff = s.Entry();
                    }
                }
                if (s.changed) FX_SaveTGF(s.frame, FX_VERSION);
                FX_FreeTGF(s.frame, FX_VERSION);
                s.frame = nullptr;
                if (s.targetFrame) {
                    if (s.targetChanged) FX_SaveTGF(s.targetFrame, FX_VERSION);
                    s.targetFrame = FX_FreeTGF(s.targetFrame, FX_VERSION);
                }
                failed = failed || s.failed;
            }
        }
    }
    // A run that met a refusal it could not go past is rolled back like a cancelled one.
    FX_EndMassEdit(massEdit, int16_t(cancelled || failed ? 1 : 0), FX_VERSION);
    massEdit = nullptr;
    return !cancelled && !failed;
}
