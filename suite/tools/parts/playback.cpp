// Smart Playback's Remove and Play buttons: the playback data the tool made in the selection taken
// out again (bends, volume changes, silenced notes and the layers of playback notes), and the
// selection played by the host.
#include <cstring>
#include <set>

#include <algorithm>

#include "cleantgf.h"
#include "edumath.h"
#include "entryframes.h"
#include "mainloop.h"
#include "pdk_records_notation.h"
#include "glisstrill.h"
#include "smartshapes.h"
#include "commandglobals.h"
#include "eu16string.h"
#include "hostyear.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "layeroptimization.h"
#include "midiexpression.h"
#include "musicpoints.h"
#include "mvmsgs.h"
#include "partservices.h"
#include "runreport.h"
#include "tmisckernel.h"
#include "textservices.h"
#include "toolroutines.h"
#include "tperfdata.h"
#include "uilanguage.h"

namespace {

// Runs one of three jobs on a copy of the selected region: the host plays it, made playback data
// is removed measure by measure and staff by staff, or effects are applied. Applying goes through
// the pitch changes of the second pass first, then the smart shapes in SmS, then the kernel's main
// loop for articulations, and it fails if none of them wrote anything. The options in the kernel's
// data steer all the stages, and the mass edit around a stage is closed with 1 when it breaks off
// and with 0 when it finishes. A written note counts as silenced if its performance data holds
// exactly this pair of values.
constexpr int kSilencedKey = -126, kSilencedVelocity = -127;

// Options are numbered from 1 and the array from 0, so Option(o, 20) reads o[19].
int Option(const TData* o, int k) {
    return o[k - 1].val;
}

// Offsets count from two bytes before hostData: field 6 lies at hostData + 4 and field 8 at
// hostData + 6. The memcpy avoids reading a 16-bit value through a misaligned pointer.
int16_t PerfField(const EDTPerformanceData& r, int offset) {
    int16_t v;
    std::memcpy(&v, r.hostData + (offset - 2), sizeof v);
    return v;
}

// Written notes silenced for playback notes sound again; true when any did.
bool UnsilenceLayer(int slot, int measure, int layer) {
    // The frame is loaded for reading only; the changes are stored through the performance data of
    // each entry, so it is freed without being saved.
    EXTGF2005a* f = FX_LoadTGF(0, int16_t(slot), int16_t(measure), int16_t(layer), 1, FX_VERSION);
    if (!f) return false;
    bool any = false;
    for (int i = 0; i < f->count; ++i) {
        const EXENTRY& e = f->entries[i];
        if (!(e.flags & EF_PERFDATA)) continue;
        TPerfData perf;
        perf.Load(e);
        bool changed = false;
        for (EDTPerformanceData& r : perf.data)
            if (PerfField(r, 6) == kSilencedKey && PerfField(r, 8) == kSilencedVelocity) {
                // The four bytes cover fields 6 and 8 together, clearing key offset and velocity.
                // Records that do not match both silencing values keep their own data.
                std::memset(r.hostData + 4, 0, 4);
                changed = true;
            }
        if (changed) perf.Save(e);
        any = any || changed;
    }
    FX_FreeTGF(f, FX_VERSION);
    return any;
}

// One object lives through a whole removal run, so its answers hold for all measures and staves. A
// layer in answered but not in deleteLayer was refused and is not asked about again.
struct Remover {
    TMiscKernel& k;
    const TData* o;
    std::set<int> answered, deleteLayer; // per layer number, once a run
    bool markersAsked = false, markersAnswer = false;
    bool changed = false;

    void Measure(int slot, int staff, int m, int from, int to, bool first);
    void PlaybackLayers(int slot, int m);
};

// The range from..to limits the bend and volume cleaning; the expressions and the layers are
// handled for the whole measure. Here changed records what was removed, not the neutral values
// added, so a run that merely adds those still reports that nothing was found.
void Remover::Measure(int slot, int staff, int m, int from, int to, bool first) {
    const wchar_t* question = language == 1 ? L"Vortragsangaben zur Umgehung des Human Playback entfernen?"
                                            : L"Remove instructions to turn off Human Playback?";
    if (RemoveHPoffExpressions(m, staff, markersAsked, markersAnswer, question)) changed = true;
    // The neutral values start the cleaned stretch, so that a bend or volume change made before it
    // does not sound on into it.
    if (Option(o, 1)) {
        if (CleanBends(m, staff, from, to, kMidiPitchBend, 0)) changed = true;
        AddPitchBend(staff, m, from, kBendCentre);
        SortBends(m, staff);
    }
    if (Option(o, 8)) {
        if (CleanBends(m, staff, from, to, kMidiControl, 7)) changed = true;
        // The neutral volume goes into the region's first measure alone, whereas the centred bend
        // above is written in each measure.
        if (first && Option(o, 10)) {
            AddMidiExpression(staff, m, from, kMidiControl, 7, 64);
            SortBends(m, staff);
        }
    }
    const int preferred = (Option(o, 20) < 1 || Option(o, 20) > 4) ? 4 : Option(o, 20);
    // The preferred layer is left out. The option counts layers from 1 and falls back to 4 outside
    // 1 to 4, while the loop counts from 0, hence the minus one.
    if (Option(o, 12) || Option(o, 1))
        for (int layer = 0; layer < 4; ++layer)
            if (layer != preferred - 1 && UnsilenceLayer(slot, m, layer)) changed = true;
    PlaybackLayers(slot, m);
}

// Works downwards from the preferred layer and ends at the first one that is not removed. With 4
// preferred and layer 3 refused, layer 4 can be emptied while layers 2 and 1 stay untouched.
void Remover::PlaybackLayers(int slot, int m) {
    const int preferred = (Option(o, 20) < 1 || Option(o, 20) > 4) ? 4 : Option(o, 20);
    for (int layer = preferred - 1; layer >= 0; --layer) {
        EXTGF2005a* f = FX_LoadTGF(0, int16_t(slot), int16_t(m), int16_t(layer), 1, FX_VERSION);
        if (!f) return;
        // Tested before the question, so the user is not asked about an empty layer or, with
        // option 19, about one whose first entry lacks the placeholder flag.
        const bool stop = f->count == 0 || (Option(o, 19) && !(f->entries[0].flags & EF_PLACEHOLDER));
        if (!stop && !answered.count(layer)) {
            answered.insert(layer);
            if (_Question(0, AnsiString("Delete notes and rests from layer %1?"),
                          AnsiString("Noten und Pausen in Ebene %1 entfernen?"), 0, layer + 1))
                deleteLayer.insert(layer);
        }
        const bool remove = !stop && deleteLayer.count(layer);
        if (remove) {
            FX_DeleteEXENTRY_PreservingEnharmonics(f, 0, f->count);
            FX_SaveTGF(f, FX_VERSION);
            changed = true;
        }
        // Freed ahead of the return, so the frame is released whether or not the layer was
        // removed.
        FX_FreeTGF(f, FX_VERSION);
        if (!remove) return;
    }
}

// Mode 2. False when cancelled in the progress display.
bool RemoveEffects(TMiscKernel& k, EREGION region) {
    Remover r{k, k.data, {}, {}};
    const int measures = region.end.measure - region.start.measure + 1;
    FXMassEditHandle edit = FX_StartMassEdit(&region, measures, FX_VERSION);
    for (int m = region.start.measure; m <= region.end.measure; ++m) {
        if (edit && !FX_MassEditProgress(edit, 1, 0, m, -1, FX_VERSION)) {
            FX_EndMassEdit(edit, 1, FX_VERSION);
            return false;
        }
        const int from = m == region.start.measure ? region.start.eduPosition : 0;
        // Only the region's outer measures are cut. For a region from measure 3 at 1024 to measure
        // 5 at 2048, measure 3 runs from 1024 on, measure 4 is taken whole and measure 5 ends at
        // 2048.
        const int to = m == region.end.measure ? region.end.eduPosition : 0x7FFFFFFF;
        for (int slot = region.start.slot; slot <= region.end.slot; ++slot) {
            const int staff = FX_SlotToInst(int16_t(slot), region.start.staffList, FX_VERSION);
            // The loop's slot belongs to the region's staff list. It is turned into a staff and
            // then into a slot again with 0 for the list, as the other frame loads here do.
            const int scoreSlot = FX_InstToSlot(int16_t(staff), 0, FX_VERSION);
            r.Measure(scoreSlot, staff, m, from, to, m == region.start.measure);
        }
    }
    if (edit) FX_EndMassEdit(edit, 0, FX_VERSION);
    if (!r.changed)
        _AlertMessage(
            0, AnsiString("No playback effects or notes were found to remove"),
            AnsiString("Es wurden keine Playback-Effekte oder -Noten gefunden, die entfernt werden sollten"),
            0, 0);
    return true;
}

int MeasureLength(int measure) {
    return FX_GetMeasureDuration(0, int16_t(measure), FX_VERSION);
}
// Judged by whether the measure's spec loads; callers ask this before they step past a bar line.
bool MeasureExists(int measure) {
    EDTMeasureSpec2014 spec;
    return fx_loadmeasurespec(short(measure), spec);
}

// Where the volume returns to 64 after a hairpin: the end of the entry sounding at its end, its ties
// followed within the measure; at the bar line that is the next measure's start.
void ResetVolumeAfter(int staff, int measure, int edu) {
    const int slot = FX_InstToSlot(int16_t(staff), 0, FX_VERSION);
    EXTGF2005a* f = FX_LoadTGF(0, int16_t(slot), int16_t(measure), 0, 1, FX_VERSION);
    int at = edu;
    if (f) {
        for (int i = 0; i < f->count; ++i) {
            const EXENTRY& e = f->entries[i];
            // Keeps the entry that starts at or before edu and ends after it. For edu 1536, a
            // quarter from 1024 to 2048 matches and moves the reset to 2048; if its first note is
            // tied to another quarter, to 3072.
            if (e.elldur > edu || e.elldur + e.actdur <= edu) continue;
            at = e.elldur + e.actdur;
            for (int j = i;
                 j + 1 < f->count && e.numNotes > 0 && (f->entries[j].notes[0].flags & NF_TIESTART); ++j)
                at = f->entries[j + 1].elldur + f->entries[j + 1].actdur;
            break;
        }
        FX_FreeTGF(f, FX_VERSION);
    }
    if (at >= MeasureLength(measure) && MeasureExists(measure + 1)) {
        ++measure;
        at = 0;
    }
    AddMidiExpression(staff, measure, at, kMidiControl, 7, 64);
    SortBends(measure, staff);
}

} // namespace

// Replaces the volume data under the hairpin with a stepped ramp. Returns whether a value was
// written; false also covers a start entry that is not found or lies outside the selection, and a
// hairpin shorter than one step.
bool PlayHairpins(TSmartShape& shape, TData options[kOptionValues]) {
    const TData* o = options;
    const int staff = shape.StartStaff(), startMeasure = shape.StartMeasure();
    const int startPos = int(shape.StartPosition());
    const int slot = FX_InstToSlot(int16_t(staff), 0, FX_VERSION);
    EXENTRY entry{};
    if (!PSelRegion || !FindEntry(0, slot, startMeasure, startPos, entry, nullptr, nullptr, false, nullptr,
                                  staff, 0, nullptr, 1, false, 0))
        return false;
    if (!InRegion(startMeasure, startPos, *PSelRegion, staff)) return false;
    // Has to be read before the cleaning below, which can remove the very event that sets this
    // value.
    const int current = FindCurrentValue(staff, startMeasure, startPos, kMidiControl, 7, 64);
    // Type 2 halves the volume and the other type doubles it, within the MIDI range: 64 goes to 32
    // or, since 128 is too high, to 127.
    const int target = std::clamp(shape.Type() == 2 ? current / 2 : current * 2, 0, 127);
    int endMeasure = shape.EndMeasure(), endPos = int(shape.EndPosition());
    // A hairpin to the last bar line ends there: there is no measure after it to ramp into.
    if (const int endLength = MeasureLength(endMeasure);
        endPos >= endLength && MeasureExists(endMeasure + 1)) {
        endPos -= endLength;
        ++endMeasure;
    }
    if (endMeasure < startMeasure) return false;
    // The difference of the positions may be negative until the measures in between are added.
    // From 3072 in one 4/4 measure to 1024 in the next it is -2048 + 4096 = 2048.
    int64_t span = int64_t(endPos) - startPos;
    for (int m = startMeasure; m < endMeasure; ++m)
        span += MeasureLength(m);
    const bool one = startMeasure == endMeasure;
    // From the start entry on: the volume it starts with is written at its own position below.
    CleanBends(endMeasure, staff, one ? entry.elldur : 0, endPos, kMidiControl, 7);
    for (int m = startMeasure + 1; m < endMeasure; ++m)
        CleanBends(m, staff, 0, 0x7FFFFFFF, kMidiControl, 7);
    if (!one) CleanBends(startMeasure, staff, startPos, 0x7FFFFFFF, kMidiControl, 7);
    // Option 9 is the number of values per quarter note of 1024 EDUs: 8 gives a step of 128. The
    // inner max prevents a division by zero, the outer one a step of 0 for options above 1024.
    const int step = std::max(1, 1024 / std::max(1, Option(o, 9)));
    const int64_t count = span / step;
    // Also protects the ramp below, which divides by count.
    if (count < 1) return false;
    bool wrote = false;
    // If the hairpin starts inside a sounding entry, the starting volume is set at that entry's
    // own beginning.
    if (entry.elldur < startPos)
        wrote = AddMidiExpression(staff, startMeasure, entry.elldur, kMidiControl, 7, current);
    int pos = startPos, m = startMeasure, length = MeasureLength(m);
    for (int64_t i = 0; i <= count && m <= endMeasure && (m < endMeasure || pos < endPos); ++i) {
        // Linear in i and rounded towards the starting value. From 64 to 32 with a count of 16, i
        // = 8 gives 64 - 16 = 48.
        const int value = current + int((target - current) * i / count);
        wrote = AddMidiExpression(staff, m, pos, kMidiControl, 7, value) || wrote;
        pos += step;
        if (length < 1) break;
        // Crossing a bar line sorts the finished measure and carries the remainder over: position
        // 4224 in a measure of 4096 becomes 128 in the next. The end measure is sorted after the
        // loop.
        if (pos >= length) {
            SortBends(m, staff);
            pos -= length;
            length = MeasureLength(++m);
        }
    }
    SortBends(endMeasure, staff);
    if (Option(o, 10)) ResetVolumeAfter(staff, endMeasure, endPos);
    if (Option(o, 11)) {
        AddMidiExpression(staff, 1, 0, kMidiControl, 7, 64);
        SortBends(1, staff);
    }
    return wrote;
}

namespace {

// The note of an end entry the shape names by ID (the last note when none has it), else the top or
// the bottom note.
int ShapeNote(const EXENTRY& e, bool byId, int id, bool top) {
    if (byId) {
        for (int i = 0; i < e.numNotes; ++i)
            if (e.notes[i].noteID == id) return i;
        return std::max(0, e.numNotes - 1);
    }
    return top ? std::max(0, e.numNotes - 1) : 0;
}

// One glissando or trill line; false stops the tool.
bool SmShPlayGlissTrill(TMiscKernel& k, TSmartShape& shape, TData options[kOptionValues], bool trill) {
    const EREGION region = *PSelRegion;
    const bool top = Option(options, 17) != 0;
    const int startStaff = shape.StartStaff(), endStaff = shape.EndStaff();
    const int startMeasure = shape.StartMeasure(), endMeasure = shape.EndMeasure();
    const bool byNumber = shape.EntryBased();
    EXENTRY entry{};
    int layer = 0;
    if (!FindEntry(0, FX_InstToSlot(int16_t(startStaff), 0, FX_VERSION), startMeasure,
                   int(shape.StartPosition()), entry, &layer, nullptr, false, nullptr, startStaff, 0, nullptr,
                   byNumber ? 0 : 1, false, 0))
        return true;
    // The region test uses the found entry's position, because the shape's own start may be an
    // entry number.
    if (!(entry.flags & EF_NOTE) || entry.numNotes < 1 ||
        !InRegion(startMeasure, entry.elldur, region, startStaff))
        return true;
    uint16_t startId;
    std::memcpy(&startId, shape.rec.reserved76, sizeof startId);
    const int startNote = ShapeNote(entry, byNumber, startId, top);
    int endTarget = int(shape.EndPosition());
    // A line of no length within one measure is stretched to the end of its entry: start and end
    // at 1024 on a quarter note give 2048.
    if (!byNumber && endMeasure == startMeasure && shape.EndPosition() <= shape.StartPosition())
        endTarget = entry.elldur + entry.actdur;
    EXENTRY endEntry{};
    int endLayer = layer;
    if (!FindEntry(0, FX_InstToSlot(int16_t(endStaff), 0, FX_VERSION), endMeasure, endTarget, endEntry,
                   &endLayer, nullptr, false, nullptr, endStaff, 0, nullptr, byNumber ? 0 : 1, false, 0)) {
        // A shape attached to an end entry its end measure does not hold has nowhere to end; its
        // positions are entry numbers, which read as EDU positions would pick and overwrite
        // whatever entry lies nearest them. The music stays as it is.
        if (byNumber) return true;
        endEntry = entry;
        endEntry.elldur = endTarget;
        // The start entry passed the EF_NOTE test above, so the toggle clears the flag: the line
        // ends at the target position on an entry that is not a note.
        endEntry.flags ^= EF_NOTE;
    }
    const int endNote = ShapeNote(endEntry, byNumber, shape.rec.endNote, top);
    return PlayGlissTrill(k, entry, endEntry, startMeasure, endMeasure, startStaff, endStaff, startNote,
                          endNote, options, trill, &shape, false, 0, nullptr, nullptr,
                          std::max(layer, endLayer));
}

// The symbol classes of articulations, by the music font's layout.
bool IsSymbol(int symbol, std::initializer_list<int> smufl, int old) {
    if (!GUsingStandardMusicFontLayout) return (symbol & 0xFF) == old;
    return std::find(smufl.begin(), smufl.end(), symbol) != smufl.end();
}
bool IsTrill(int s) {
    return IsSymbol(s, {0xE566}, 217);
}
// The code sets of the three tremolo tests do not overlap, so their order in PlaybackArticulation
// does not matter.
bool IsTrem(int s) {
    return IsSymbol(s, {0xE222, 0xE223, 0xE224, 0xE227, 0xE228, 0xE229}, 190);
}
bool Is16thTrem(int s) {
    return IsSymbol(s, {0xE221, 0xE226}, 64);
}
bool Is8thTrem(int s) {
    return IsSymbol(s, {0xE220, 0xE225}, 33);
}
bool IsStaccato(int s) {
    return IsSymbol(s, {0xE4A2, 0xE4A3}, 46);
}

// The custom pass: played keys under trill lines, then the second entry pass.
bool SpecialPlayback(TMiscKernel& k, EREGION region) {
    TData* o = k.data;
    SmS.LoadAll(region.start.measure, region.end.measure);
    for (int i = 0; Option(o, 22) && i < SmS.Count(); ++i) {
        TSmartShape* shape = SmS.Get(i);
        if (!shape || shape->Type() != 14 || !SmS.SmSInRegion(*shape, region, 0)) continue;
        const int staff = shape->StartStaff(), measure = shape->StartMeasure();
        const int slot = FX_InstToSlot(int16_t(staff), 0, FX_VERSION);
        const int target = int(shape->StartPosition()), mode = shape->EntryBased() ? 0 : 1;
        EXENTRY entry{};
        if (!FindEntry(0, slot, measure, target, entry, nullptr, nullptr, false, nullptr, staff, 0, nullptr,
                       mode, false, 0))
            continue;
        if (!(entry.flags & EF_NOTE) || !InRegion(measure, entry.elldur, region, staff)) continue;
        const int key = FX_GetKeySig(int16_t(measure), int16_t(staff), 1, nullptr, FX_VERSION);
        if (ChangePitches(entry, Option(o, 23), Option(o, 24), key, 0))
            FindEntry(0, slot, measure, mode == 0 ? int(entry.entryNumber) : target, entry, nullptr, nullptr,
                      true, nullptr, staff, key, nullptr, mode, false, 0);
    }
    return k.MainLoop2();
}

// The host's own interpretation is kept off the data written: off at the region's start, on again
// after it where the document goes on.
void KeepHumanPlaybackOff(const EREGION& region) {
    for (int slot = region.start.slot; slot <= region.end.slot; ++slot) {
        const int staff = FX_SlotToInst(int16_t(slot), region.start.staffList, FX_VERSION);
        TurnHumanPlaybackOff(staff, region.start.measure);
        if (MeasureExists(region.end.measure + 1)) TurnHumanPlaybackOn(staff, region.end.measure + 1);
    }
}

// Mode 1: glissandi, trill lines and hairpins of the region. False when cancelled, declined or when
// it found nothing to play.
bool ApplyEffects(TMiscKernel& k, EREGION region) {
    TData* o = k.data;
    // More than 30 steps per quarter needs a confirmation, since this means a lot of data: 40 for
    // option 9 puts a volume value at every 25 EDUs.
    if ((Option(o, 8) && Option(o, 9) > 30) || (Option(o, 1) && !Option(o, 3) && Option(o, 7) > 30))
        if (!AQuestion(nullptr, 20, 0, 0, false, false, nullptr, 0)) return false;
    // Each chosen effect is checked against its own kind of Human Playback: 0 for trills, 1 for
    // glissandi, 2 for hairpins. With option 21 the question is needless, because the run then
    // turns Human Playback off itself.
    if (HostYear >= 2004 && !Option(o, 21) &&
        ((Option(o, 12) && IsHumanPlaybackOnFor(0)) || (Option(o, 1) && IsHumanPlaybackOnFor(1)) ||
         (Option(o, 8) && IsHumanPlaybackOnFor(2))) &&
        !_Question(
            0,
            AnsiString("Since Human Playback is on, this plug-in will have no effect unless you select to "
                       "override Human Playback. You will find this option on the tabsheet entitled "
                       "'More'.\n\nContinue anyway?"),
            AnsiString(eu16string(L"Da Human Playback angeschaltet ist, hat dieser Plug-In eigentlich keine "
                                  L"Auswirkung. Sie sollten angeben, dass Human Playback in diesem Bereich "
                                  L"deaktiviert werden soll. Trotzdem fortfahren?")),
            0, 0))
        return true;
    SmS.LoadAll(region.start.measure, region.end.measure);
    bool special = false;
    if (Option(o, 22) || Option(o, 25) || Option(o, 27)) {
        special = SpecialPlayback(k, region);
        SmS.LoadAll(region.start.measure, region.end.measure);
    }
    if (!Option(o, 1) && !Option(o, 8) && !Option(o, 12)) return special;
    bool hairpins = false;
    // The maximum keeps the progress total at 1 or more when there are no shapes.
    FXMassEditHandle edit = FX_StartMassEdit(&region, std::max(1, SmS.Count()), FX_VERSION);
    for (int i = 0; i < SmS.Count(); ++i) {
        if (edit && !FX_MassEditProgress(edit, 1, 0, i + 1, -1, FX_VERSION)) {
            FX_EndMassEdit(edit, 1, FX_VERSION);
            return false;
        }
        TSmartShape* shape = SmS.Get(i);
        if (!shape || !SmS.SmSInRegion(*shape, region, 0)) continue;
        const int type = shape->Type();
        // Stays true for shapes whose option is off and for hairpins, so a hairpin that could not
        // be written does not end the run.
        bool go = true;
        if (Option(o, 1) && (type == 25 || type == 26 || type == 11))
            go = SmShPlayGlissTrill(k, *shape, o, false);
        else if (Option(o, 12) && type == 14)
            go = SmShPlayGlissTrill(k, *shape, o, true);
        else if (Option(o, 8) && (type == 2 || type == 3))
            hairpins = PlayHairpins(*shape, o) || hairpins;
        // A line that could not be played (no free layer, a question declined) rolls the run back
        // whole, so the run must not end as a success.
        if (!go) {
            FX_EndMassEdit(edit, 1, FX_VERSION);
            k.clearedLayers.clear();
            return false;
        }
    }
    if (edit) FX_EndMassEdit(edit, 0, FX_VERSION);
    // Trills and tremolos written as articulations, at the driver's entry step (with option 12).
    k.massEdit = FX_StartMassEdit(&region, region.end.measure - region.start.measure + 1, FX_VERSION);
    const bool walked = k.MainLoop(0);
    FX_EndMassEdit(k.massEdit, int16_t(walked ? 0 : 1), FX_VERSION);
    k.massEdit = nullptr;
    if (!walked) {
        k.clearedLayers.clear();
        return false;
    }
    // Any one of the three stages is enough: notes written by the kernel, a hairpin, or the
    // special pass.
    const bool changed = k.playbackWritten || hairpins || special;
    // A Go that wrote nothing did not happen: the run fails after saying so.
    if (!changed) {
        _AlertMessage(
            0,
            AnsiString("Nothing done (no Smart Shapes or Articulations found for selected Smart Playback "
                       "options, or no free layers)"),
            AnsiString("Nichts getan (keine Intelligenten Zeichen oder Artikulationszeichen entsprechend "
                       "der Smart Playback-Einstellungen gefunden, oder keine freien Ebenen)"),
            0, 0);
        k.clearedLayers.clear();
        return false;
    }
    k.clearedLayers.clear();
    // Left until here, so a run that was cancelled or wrote nothing does not touch the Human
    // Playback settings.
    if (Option(o, 21)) KeepHumanPlaybackOff(region);
    return true;
}

} // namespace

// Works in three ways. A nonzero removeOffset clears exactly that offset and leaves other ones
// alone. Otherwise a nonzero fromKey changes only notes of that key: 60 to 64 stores an offset of
// 4. With fromKey 0, toKey is itself the offset for all notes. Returns true only if a stored value
// really changed, so repeating the same call changes nothing.
bool ChangePitches(EXENTRY& entry, int fromKey, int toKey, int keySignature, int removeOffset) {
    TPerfData perf;
    perf.Load(entry);
    bool changed = false;
    // Bounded by both counts, since the performance data may hold fewer records than the entry has
    // notes.
    for (int n = 0; n < entry.numNotes && size_t(n) < perf.data.size(); ++n) {
        EDTPerformanceData& r = perf.data[size_t(n)];
        int16_t offset = PerfField(r, 6);
        if (removeOffset != 0) {
            if (offset != removeOffset) continue;
            offset = 0;
        } else {
            const int key = FX_NoteToMidi(&entry.notes[n], keySignature, FX_VERSION);
            if (fromKey != 0 && key != fromKey) continue;
            offset = int16_t(fromKey != 0 ? toKey - fromKey : toKey);
        }
        if (offset == PerfField(r, 6)) continue;
        std::memcpy(r.hostData + 4, &offset, sizeof offset);
        changed = true;
    }
    if (changed) {
        perf.Save(entry);
        // Save stores the records; the flag is set in the caller's copy of the entry, which must
        // be written for the flag to last.
        entry.flags |= EF_PERFDATA;
    }
    return changed;
}

// The first pass plays trills and tremolos, the second only shifts keys. The return value is true
// in any case; a failure is reported through go, which also ends the loop over the articulations.
bool PlaybackArticulation(TMiscKernel& k, int measure, int staff, int layer, EXENTRY& entry, bool& go,
                          int keySignature, bool secondPass) {
    const TData* o = k.data;
    bool staccato = false;
    EDTArticulation a;
    for (int inci = 0; go && fx_loadentrydetail(TAG_ARTICULATION, int(entry.entryNumber), inci, &a, sizeof a);
         ++inci) {
        EDTArticulationDefinition2012 def;
        if (!fx_loadother(TAG_ARTICULATIONDEF, a.definition, 0, &def, sizeof def)) continue;
        if ((def.flags24 & 0x2) || ((def.flags & 0x6000) && def.mainSymbol != def.secondSymbol)) continue;
        // Also keeps a zero duration away from the division below.
        if (entry.duration < 8) continue;
        const int symbol = def.mainSymbol;
        if (secondPass) {
            if (Option(o, 22) &&
                (IsTrill(symbol) || IsTrem(symbol) || Is16thTrem(symbol) || Is8thTrem(symbol)))
                ChangePitches(entry, Option(o, 23), Option(o, 24), keySignature, 0);
            if (Option(o, 25) && IsStaccato(symbol)) {
                ChangePitches(entry, 0, Option(o, 26), keySignature, 0);
                staccato = true;
            }
            continue;
        }
        // Scales the base value by actual over written length, which shortens it inside tuplets,
        // and caps it at a quarter note. The product is formed in 64 bits so that it cannot
        // overflow.
        const int base =
            int(std::min<int64_t>(1024, int64_t(DotsBase(entry.duration)) * entry.actdur / entry.duration));
        // -1 means no tremolo, because 0 is a valid step with option 13. A base of 1024 otherwise
        // gives steps of 128, 256 and 512 for the three kinds.
        int step = -1;
        if (IsTrem(symbol))
            step = Option(o, 13) ? 0 : base / 8;
        else if (Is16thTrem(symbol))
            step = base / 4;
        else if (Is8thTrem(symbol))
            step = base / 2;
        if (IsTrill(symbol))
            go = PlayGlissTrill(k, entry, entry, measure, measure, staff, staff, 0, 0, k.data, true, nullptr,
                                false, 0, nullptr, nullptr, layer) &&
                 go;
        else if (step >= 0)
            go = PlayGlissTrill(k, entry, entry, measure, measure, staff, staff, 0, 0, k.data, true, nullptr,
                                true, step, &entry, &entry, layer) &&
                 go;
    }
    // A staccato taken off the note takes its key shift with it.
    if (secondPass && k.tool == 67 && Option(o, 25) && !staccato)
        ChangePitches(entry, 0, 0, keySignature, Option(o, 26));
    return true;
}

// Needs a selection and fails without one. The written flag is reset first, so that the test at
// the end of ApplyEffects sees only what this run did.
bool Playback(TMiscKernel& kernel, int mode) {
    if (!PSelRegion) return false;
    EREGION region = *PSelRegion;
    kernel.playbackWritten = false;
    if (mode == 3) {
        FX_Playback(region.start.measure, region.end.measure, 0, region.start.staffList, FX_VERSION);
        // The region copied before playing is handed back to the host as the current selection, on
        // hosts from 2003 on.
        if (HostYear >= 2003) FX_SetCurERegion(&region, FX_VERSION);
        // Nothing to keep, yet the run did what the button asks: it is no failure.
        NoteDoneUnchanged("played measures " + std::to_string(region.start.measure) + "-" +
                          std::to_string(region.end.measure));
        return false;
    }
    if (mode == 2) return RemoveEffects(kernel, region);
    return ApplyEffects(kernel, region);
}
