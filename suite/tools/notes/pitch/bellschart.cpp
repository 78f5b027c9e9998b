// The chart of Pitches Used: one stemless quarter per pitch in rising order, written into a measure.
#include <algorithm>
#include <string>

#include "cleantgf.h"
#include "commandglobals.h"
#include "commandqueue.h"
#include "entrynotation.h"
#include "eu16string.h"
#include "hostedit.h"
#include "hostyear.h"
#include "findorcreate.h"
#include "fontnames.h"
#include "fxcalls.h"
#include "fxrecords.h"
#include "fxutilpitch.h"
#include "layeroptimization.h"
#include "mvmsgs.h"
#include "noteservices.h"
#include "notetokey.h"
#include "pitchesused.h"
#include "tmisckernel.h"
#include "trillnote.h"

namespace {

constexpr int kQuarter = 1024;
constexpr int kMidiKeys = 128;

struct TParens {
    bool openSame = false, closeSame = false, openOther = false, closeOther = false;
};

void Alert(const wchar_t* english, const wchar_t* german) {
    _AlertMessage(0, AnsiString(eu16string(english)), AnsiString(eu16string(german)), 0, 0);
}

bool On(const TMiscKernel& k, int option) {
    return k.data[option - 1].val != 0;
}

// The octaves the chart's keys are compared in, from the staff's transposition.
int OctaveOffset(int staff, int measure) {
    int offset = -12;
    EDTStaffSpec2014 spec;
    if (!fx_loadcurrstaffspec(staff, measure, 0, spec) || spec.transposition == 0) return offset;
    const short word = short(spec.transposition);
    const int steps = IsChromTrans(word) ? GetChromDia(word) : GetIntAdj(word);
    return offset - 12 * (steps / 7);
}

// Maestro's parentheses sit lower on their baseline than other music fonts'.
bool MaestroIsTheMusicFont() {
    char name[256] = {};
    return FX_FontNumToName(0, &name) && std::string(name).rfind("Maestro", 0) == 0;
}

// The measure's settings for a chart of `count` quarters. The chart, in layer 1 of `staff`, is
// written in C; the music of the other staves and layers there keeps its pitch.
void FinishMeasure(TMiscKernel& k, EXTGF2005a* frame, int measure, int staff) {
    EDTMeasureSpec2014 spec;
    if (!fx_loadmeasurespec(short(measure), spec)) return;
    const TMeasureKeys keys = MeasureKeys(measure);
    spec.key = 0;
    spec.flags = uint16_t((spec.flags & 0xFF3F) | 0x4018);
    spec.beatDuration = int16_t(std::max<int>(spec.beatDuration, kQuarter));
    spec.beats = int16_t(std::max<int>(spec.beats, frame->count));
    const bool separateHeads = k.pitchCounts.size() >= 2 && On(k, 3) && On(k, 6);
    if (!separateHeads) spec.flags2 = uint16_t(spec.flags2 & ~0xF0);
    spec.word26 = 100;
    if (fx_savemeasurespec(short(measure), spec))
        KeepPitches(keys, [&](int s, int layer) { return s == staff && layer == 0; });
}

// The chart's entries lose their stems; a special notehead's group is its own measure, so every
// note of it gets that head. The group is the measure's, not found by a fall in pitch from note to
// note: the note after an octave-doubled entry lies below that entry's upper note, and would be
// taken for the start of the next group, with its head, and the later measures a group behind.
void HandleBellsUsedNoteheads(EXTGF2005a* frame, int head) {
    for (int i = 0; i < frame->count; ++i) {
        EXENTRY& e = frame->entries[i];
        if (!(e.flags & EF_NOTE)) continue;
        SetCustomFlag(e, 0, true, true);
        if (head == 0) continue;
        for (int n = 0; n < e.numNotes && n < EXENTRY_MAX_NOTES; ++n)
            ChangeNotehead(e, n, head);
    }
}

} // namespace

// Appends one chart entry; with parentheses the frame is saved and loaded again first, so that the
// entry has its number for the articulations.
bool AddPitch(EXTGF2005a*& frame, uint16_t list, int slot, int step, int alteration, bool octave,
              const TParens& p, int open, int close) {
    const int16_t at = frame->count;
    if (!FX_InsertEXENTRY(frame, at, 1, FX_VERSION)) return false;
    EXENTRY& e = frame->entries[at];
    e = EXENTRY{};
    e.duration = kQuarter;
    e.actdur = kQuarter;
    e.elldur = at * kQuarter;
    e.flags = 0xC0000000u;
    e.numNotes = 1;
    e.notes[0].flags = NF_CREATED | (alteration != 0 ? 0x1000002u : 0);
    e.notes[0].harmLev = int16_t(step);
    e.notes[0].harmAlt = int16_t(alteration);
    e.notes[0].noteID = 1;
    if (octave) {
        e.notes[1] = e.notes[0];
        e.notes[1].harmLev = int16_t(step + 7);
        e.notes[1].flags = 0x80000002u | (alteration != 0 ? 0x1000000u : 0);
        e.notes[1].noteID = 2;
        e.numNotes = 2;
    }
    if (!(p.openSame || p.closeSame || p.openOther || p.closeOther)) return true;
    const int16_t measure = frame->measure;
    FX_SaveTGF(frame, FX_VERSION);
    FX_FreeTGF(frame, FX_VERSION);
    frame = FX_LoadTGF(list, int16_t(slot), measure, 0, 1, FX_VERSION);
    if (!frame || frame->count <= at) return false;
    EXENTRY& saved = frame->entries[at];
    const int base = MaestroIsTheMusicFont() ? 24 : 0;
    const int x = alteration != 0 ? -58 : -25;
    if (p.openSame)
        AddArticulation(saved, open, x, base - 30);
    else if (p.closeSame)
        AddArticulation(saved, close, 44, base - 28);
    if (p.openOther)
        AddArticulation(saved, open, x, octave ? base + 54 : base - 30);
    else if (p.closeOther)
        AddArticulation(saved, close, 44, octave ? base + 56 : base - 28);
    return true;
}

// Takes the ties off the notes of one entry of voice 1 of a measure's layer 1, its first or its
// last: the music they were tied to or from was overwritten by the chart.
void Untie(uint16_t list, int slot, int measure, bool first, uint32_t tie) {
    EXTGF2005a* frame = FX_LoadTGF(list, int16_t(slot), int16_t(measure), 0, 1, FX_VERSION);
    if (!frame) return;
    bool changed = false;
    for (int n = 0; n < frame->count; ++n) {
        EXENTRY& e = frame->entries[first ? n : frame->count - 1 - n];
        if (e.flags & (EF_VOICE2 | EF_GRACE)) continue;
        for (int i = 0; i < NoteCount(e); ++i)
            if (e.notes[i].flags & tie) {
                e.notes[i].flags &= ~tie;
                changed = true;
            }
        break;
    }
    if (changed) FX_SaveTGF(frame, FX_VERSION);
    FX_FreeTGF(frame, FX_VERSION);
}

bool CreateBellsUsedChart(TMiscKernel& k) {
    if (k.pitches.empty()) {
        Alert(L"No notes were found.", L"Es wurden keine Noten gefunden.");
        return false;
    }
    std::stable_sort(k.pitches.begin(), k.pitches.end(), PitchesLessThan);
    const int target = k.data[4].val;
    if (target < 1 || target > DocRegion->end.measure) {
        Alert(L"The specified measure does not exist.", L"Der angegebene Takt existiert nicht.");
        return false;
    }
    int open = 0, close = 0;
    if (On(k, 2)) {
        for (const char symbol : {'(', ')'}) {
            EDTArticulationDefinition2012 def;
            def.mainSymbol = symbol;
            def.secondSymbol = symbol;
            def.bytes4[2] = 24;
            def.bytes26[0] = 24;
            (symbol == '(' ? open : close) = FindOrCreateArticulation(def);
        }
    }
    const int slot = PSelRegion ? PSelRegion->start.slot : 1;
    const uint16_t list = PSelRegion ? PSelRegion->start.staffList : 0;
    const int staff = FX_SlotToInst(int16_t(slot), list, FX_VERSION);
    const int offset = OctaveOffset(staff, target);
    std::vector<bool> used(k.pitches.size(), false);
    EXTGF2005a* frame = nullptr;
    int measure = target;
    int32_t groupHead = 0;
    bool overwritten = false;
    auto finish = [&] {
        FinishMeasure(k, frame, measure, staff);
        FX_SaveTGF(frame, FX_VERSION);
        FX_FreeTGF(frame, FX_VERSION);
        frame = nullptr;
        // The saved entries have their numbers for the stem and notehead records.
        if (EXTGF2005a* saved = FX_LoadTGF(list, int16_t(slot), int16_t(measure), 0, 1, FX_VERSION)) {
            HandleBellsUsedNoteheads(saved, groupHead);
            FX_SaveTGF(saved, FX_VERSION);
            FX_FreeTGF(saved, FX_VERSION);
        }
        ++measure;
    };
    for (const int32_t head : k.pitchCounts) {
        const int type = CalcHeadType(head);
        groupHead = On(k, 3) ? head : 0;
        if (!frame) {
            // A chart without one of its groups would pass for the whole chart: the run fails.
            if (measure > DocRegion->end.measure) {
                const AnsiString english = FillNumber(
                    "The chart needs measure %1 for its next notehead, but the document ends before it.",
                    "%1", measure, false);
                const AnsiString german = FillNumber(
                    AnsiString(eu16string(L"Das Diagramm braucht Takt %1 für seinen nächsten Notenkopf, "
                                          L"doch das Dokument endet vorher.")),
                    "%1", measure, false);
                _AlertMessage(0, english, german, 0, 0);
                return false;
            }
            frame = FX_LoadTGF(list, int16_t(slot), int16_t(measure), 0, 1, FX_VERSION);
            if (!frame) return false;
            if (frame->count > 0) {
                const AnsiString english =
                    FillNumber("Measure %1 is not empty. Overwrite?", "%1", measure, false);
                if (!_Question(0, english, AnsiString("Takt ist nicht leer. Ersetzen?"), 0, 0)) {
                    FX_FreeTGF(frame, FX_VERSION);
                    return false;
                }
                FX_DeleteEXENTRY_PreservingEnharmonics(frame, 0, frame->count);
                overwritten = true;
            }
        }
        for (int m = 0; m < kMidiKeys; ++m) {
            std::vector<size_t> a, b;
            for (size_t i = 0; i < k.pitches.size(); ++i)
                if (!used[i] && k.pitches[i].noteheadType == type && k.pitches[i].midiKey == m)
                    a.push_back(i);
            if (a.empty()) continue;
            for (const size_t i : a)
                used[i] = true;
            if (m >= k.data[6].val + offset) {
                for (size_t i = 0; i < k.pitches.size(); ++i) {
                    if (used[i] || k.pitches[i].noteheadType != type || k.pitches[i].midiKey != m + 12)
                        continue;
                    used[i] = true;
                    b.push_back(i);
                }
            }
            for (const size_t i : a) {
                k.pitches[i].mark = 0;
                const auto match = std::find_if(b.begin(), b.end(), [&](size_t j) {
                    return k.pitches[j].step == k.pitches[i].step + 7 &&
                           k.pitches[j].alteration == k.pitches[i].alteration;
                });
                if (match == b.end()) continue;
                k.pitches[i].mark = 1;
                b.erase(match);
            }
            for (const size_t j : b)
                k.pitches[j].mark = 0;
            a.insert(a.end(), b.begin(), b.end());
            std::stable_sort(a.begin(), a.end(), [&](size_t x, size_t y) {
                return SamePitchesLessThan(k.pitches[x], k.pitches[y]);
            });
            std::vector<size_t> same, other;
            for (const size_t i : a)
                (k.pitches[i].midiKey == m && !k.pitches[i].mark ? same : other).push_back(i);
            for (const size_t i : a) {
                TParens p;
                const bool inSame = std::find(same.begin(), same.end(), i) != same.end();
                const std::vector<size_t>& run = inSame ? same : other;
                if (run.size() > 1 && On(k, 2)) {
                    (inSame ? p.openSame : p.openOther) = run.front() == i;
                    (inSame ? p.closeSame : p.closeOther) = run.back() == i;
                }
                const TPitch& pitch = k.pitches[i];
                if (!AddPitch(frame, list, slot, pitch.step, pitch.alteration, pitch.mark != 0, p, open,
                              close))
                    return false;
            }
        }
        if (On(k, 3)) finish();
    }
    if (frame) finish();
    // A note tied into the overwritten music, or from it, would keep a tie to a chart note.
    if (overwritten) {
        if (target > 1) Untie(list, slot, target - 1, false, NF_TIESTART);
        if (measure <= DocRegion->end.measure) Untie(list, slot, measure, true, NF_TIEEND);
    }
    // A chart the host did not store whole is not spaced: the run fails while its edit is open.
    if (pdk::RefusedStores() != k.refusedStoresBefore) {
        ShowStoreRefused();
        return false;
    }
    if (HostYear >= 2004) {
        FX_EndHostEdit(FX_VERSION);
        EREGION chart = *DocRegion;
        chart.start.measure = int16_t(target);
        chart.end.measure = int16_t(measure - 1);
        FX_SetCurERegionMac(&chart, FX_VERSION);
        ExecuteHostCommand(HostCommand('T', 'O', 'M', 's'));
        ExecuteHostCommand(HostYear < 2014 ? HostCommand('T', 'O', 'E', 'd')
                                           : HostCommand('T', 'O', 'S', 'e'));
        ExecuteHostCommand(HostCommand('M', 'S', 'p', 'N'));
    }
    return true;
}
