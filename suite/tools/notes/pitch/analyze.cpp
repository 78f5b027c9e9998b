// Analyze: parallel intervals between voices found on a step grid and marked in the score.
#include "recordhelpers.h"
#include "analyze.h"

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "cleantgf.h"
#include "commandglobals.h"
#include "entrynotation.h"
#include "hostyear.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "mvmsgs.h"
#include "notealerts.h"
#include "notetokey.h"
#include "pdk_records_smartshapes.h"
#include "smartshapes.h"
#include "tmisckernel.h"
#include "tninfo.h"

namespace {

constexpr int kMarkedHead = 226;

// One staff in one measure: its layers and their step grid.
struct TStaffBar {
    int staff = 0, measure = 0, beat = 1024;
    int key = 0; // the key the measure stores the staff's notes against
    EXTGF2005a* frames[FRAME_LAYERS] = {};
    bool dirty[FRAME_LAYERS] = {};
    std::unique_ptr<TNInfo> grid = std::make_unique<TNInfo>();
    TStaffBar() = default;
    TStaffBar(const TStaffBar&) = delete;
    TStaffBar& operator=(const TStaffBar&) = delete;
    ~TStaffBar() {
        for (int l = 0; l < FRAME_LAYERS; ++l)
            if (frames[l] && dirty[l]) FX_SaveTGF(frames[l], FX_VERSION);
        FreeLayers(frames);
    }
};
using TBars = std::vector<std::unique_ptr<TStaffBar>>;

// A note of one voice: the bar, step and row of the grid it stands in.
struct TVoiceNote {
    TStaffBar* bar = nullptr;
    bool previousMeasure = false;
    int step = 0, row = 0;
    int level = 0;

    const TStepRow& Row() const { return bar->grid->step[step].row[row]; }
    EXENTRY& Entry() const { return bar->frames[Row().layer]->entries[Row().entry]; }
    EXNOTE& Note() const { return Entry().notes[Row().note]; }
    int Edu() const { return bar->grid->step[step].edu; }
    bool OnBeat() const { return bar->beat > 0 && Edu() % bar->beat == 0; }
    bool Same(const TVoiceNote& o) const {
        return bar == o.bar && Row().layer == o.Row().layer && Row().entry == o.Row().entry &&
               Row().note == o.Row().note;
    }
};

// The note of the row in the step, if the row holds one. A note of the previous measure takes its
// level as the key of `current`'s measure stores it, so that its motion into that measure is read
// across a key change too.
std::optional<TVoiceNote> NoteAt(TStaffBar* bar, bool previousMeasure, int step, int row,
                                 const TStaffBar* current = nullptr) {
    const TNInfo& g = *bar->grid;
    if (step < 0 || step >= g.steps || row < 0 || row >= g.step[step].rows) return std::nullopt;
    const TStepRow& r = g.step[step].row[row];
    const EXTGF2005a* f = r.layer < FRAME_LAYERS ? bar->frames[r.layer] : nullptr;
    if (!f || r.entry < 0 || r.entry >= f->count) return std::nullopt;
    const EXENTRY& e = f->entries[r.entry];
    if (!(e.flags & EF_NOTE) || r.note >= e.numNotes || r.note >= EXENTRY_MAX_NOTES) return std::nullopt;
    EXNOTE note = e.notes[r.note];
    if (previousMeasure && current) NoteToKey(note, bar->key, current->key);
    return TVoiceNote{bar, previousMeasure, step, row, note.harmLev};
}

// Whether the step takes part in the voices' motion: grace notes and rests do not.
bool Moves(const TStaffBar& bar, int step) {
    const TStepDesc& s = bar.grid->step[step];
    return !s.allRests && !GraceStep(s, bar.frames);
}

// The voice's note one step before `from` (rests and grace notes skipped), looking back no
// further than the previous measure; none when it is missing or on the staff step of `current`.
std::optional<TVoiceNote> Before(const TVoiceNote& from, const TVoiceNote& current, TStaffBar* previousBar) {
    TStaffBar* bar = from.bar;
    bool inPrevious = from.previousMeasure;
    int row = from.row;
    int p = from.step - 1;
    for (;;) {
        // A step at the same moment (the grid's copy of one behind grace notes) is no step before.
        while (p >= 0 && (!Moves(*bar, p) || (bar == from.bar && bar->grid->step[p].edu == from.Edu())))
            --p;
        if (p >= 0) break;
        if (inPrevious || !previousBar) return std::nullopt;
        bar = previousBar;
        inPrevious = true;
        p = bar->grid->steps - 1;
        row = std::min(row, bar->grid->rows - 1);
    }
    std::optional<TVoiceNote> n = NoteAt(bar, inPrevious, p, row, current.bar);
    if (!n || n->level == current.level) return std::nullopt;
    return n;
}

int Sign(int v) {
    return (v > 0) - (v < 0);
}

bool NamesAnInterval(const AnsiString& text) {
    for (char c = '1'; c <= '8'; ++c)
        if (text.Pos(AnsiString(c)) != 0) return true;
    return false;
}

void Mark(TMiscKernel& k, const TVoiceNote& before, const TVoiceNote& now, bool isUpper) {
    if (HostYear >= 2000)
        CreateGlissando(now.bar->staff, before.bar->measure, before.Entry().entryNumber, now.bar->measure,
                        now.Entry().entryNumber, before.Note().noteID, now.Note().noteID);
    for (const TVoiceNote* n : {&before, &now}) {
        n->Entry().flags2 |= EF2_SMARTMARKS;
        if (k.data[6].val != 0 || HostYear < 2000) ChangeNotehead(n->Entry(), n->Row().note, kMarkedHead);
        n->bar->dirty[n->Row().layer] = true;
        if (!isUpper) continue;
        SetMeasureFlag(n->bar->measure, MS_HAS_SMART_SHAPES);
    }
}

// Tests the pair of voices at the current notes, looking back along the beats when nothing is
// found on a beat.
void TestPair(TMiscKernel& k, const TVoiceNote& a, const TVoiceNote& b, TStaffBar* previousA,
              TStaffBar* previousB) {
    std::optional<TVoiceNote> pa = Before(a, a, previousA), pb = Before(b, b, previousB);
    const bool hidden = k.data[1].val != 0;
    const bool onBeat = a.OnBeat();
    while (pa && pb) {
        if (IsParallel(pa->level, pb->level, a.level, b.level, hidden, k.data[0].str)) {
            Mark(k, *pa, a, true);
            Mark(k, *pb, b, false);
            return;
        }
        if (!onBeat || (pa->OnBeat() && pb->OnBeat())) return;
        if (!pa->OnBeat()) pa = Before(*pa, a, previousA);
        if (!pb->OnBeat()) pb = Before(*pb, b, previousB);
    }
}

// Every pair of voices of the measure, each unordered pair once.
void AnalyzeMeasure(TMiscKernel& k, TBars& bars, TBars& previous) {
    const int staves = int(bars.size());
    for (int sa = 0; sa < staves; ++sa) {
        TStaffBar* barA = bars[size_t(sa)].get();
        const TNInfo& ga = *barA->grid;
        for (int st = 0; st < ga.steps; ++st) {
            if (!Moves(*barA, st)) continue;
            for (int sb = 0; sb < staves; ++sb) {
                TStaffBar* barB = bars[size_t(sb)].get();
                const TNInfo& gb = *barB->grid;
                int tb = 0;
                while (tb < gb.steps &&
                       (gb.step[tb].edu != ga.step[st].edu || GraceStep(gb.step[tb], barB->frames)))
                    ++tb;
                if (tb >= gb.steps || gb.step[tb].allRests) continue;
                for (int i = 0; i < ga.rows; ++i) {
                    for (int j = 0; j < gb.rows; ++j) {
                        if (sa == sb && i == j) continue;
                        const std::optional<TVoiceNote> a = NoteAt(barA, false, st, i);
                        const std::optional<TVoiceNote> b = NoteAt(barB, false, tb, j);
                        if (!a || !b || a->Same(*b) || b->level > a->level) continue;
                        // Voices in unison pass both ways round: the first order only.
                        if (b->level == a->level && (sb < sa || (sb == sa && j < i))) continue;
                        TStaffBar* prevA = previous.empty() ? nullptr : previous[size_t(sa)].get();
                        TStaffBar* prevB = previous.empty() ? nullptr : previous[size_t(sb)].get();
                        TestPair(k, *a, *b, prevA, prevB);
                    }
                }
            }
        }
    }
}

} // namespace

bool IsParallel(int upperBefore, int lowerBefore, int upper, int lower, bool hidden,
                const AnsiString& wanted) {
    const int moveUpper = upper - upperBefore, moveLower = lower - lowerBefore;
    bool same = Sign(moveUpper) == Sign(moveLower) && moveUpper != 0;
    const bool parallel = moveUpper == moveLower;
    const int distance = upper - lower;
    int interval = (distance < 0 ? -distance : distance) % 7 + 1;
    if (interval == 1 && distance > 6) interval = 8;
    if (!parallel && interval > 1 && (moveUpper == 1 || moveUpper == -1)) same = false;
    if (!same || !(parallel || hidden)) return false;
    return wanted.Pos(AnsiString(interval)) != 0;
}

bool CreateGlissando(int staff, int startMeasure, unsigned long startEntry, int endMeasure,
                     unsigned long endEntry, int startNoteID, int endNoteID) {
    EDTOldSmartShape shape;
    shape.shapeType = 26;
    shape.flags = 0x40008201u; // +2 0x8201, +4 0x4000
    shape.termSeg1.endPt = {int16_t(staff), int16_t(startMeasure), uint32_t(startEntry)};
    shape.termSeg1.ctlPtAdj.context = 0x4000;
    shape.termSeg2.endPt = {int16_t(staff), int16_t(endMeasure), uint32_t(endEntry)};
    shape.termSeg2.ctlPtAdj.context = 0x4000;
    shape.ctlPtAdj.context = 0x4000;
    const uint16_t startID = uint16_t(startNoteID);
    std::memcpy(shape.reserved76, &startID, sizeof startID);
    shape.endNote = int16_t(endNoteID);
    const uint16_t style = 3;
    std::memcpy(shape.reserved80, &style, sizeof style);
    // A second run leaves the first run's line alone.
    int number = 0;
    return AddEntryShape(shape, number) != TEntryShape::Refused;
}

bool Analyze(TMiscKernel& k) {
    if (!PSelRegion) return false;
    const EREGION region = *PSelRegion;
    const int staves = region.end.slot - region.start.slot + 1;
    if (staves > kAnalyzeMaxStaves) {
        _AlertMessage(0,
                      FillNumber("Selection contains more than the maximum supported number of staves (%1).",
                                 "%1", kAnalyzeMaxStaves, false),
                      FillNumber(AnsiString(eu16string(
                                     L"Die Auswahl hat mehr als die maximal %1 unterstützen Systeme.")),
                                 "%1", kAnalyzeMaxStaves, false),
                      0, 0);
        return false;
    }
    if (!NamesAnInterval(k.data[0].str)) {
        _AlertMessage(0,
                      AnsiString("\"") + k.data[0].str +
                          AnsiString("\" names no interval to find. Write the numbers of the intervals, from "
                                     "1 to 8 (example: 1,2,5,8)."),
                      AnsiString("\"") + k.data[0].str +
                          AnsiString(eu16string(L"\" nennt kein Intervall. Bitte die Intervalle als Zahlen "
                                                L"von 1 bis 8 schreiben (Beispiel: 1,2,5,8).")),
                      0, 0);
        return false;
    }
    TBars previous;
    for (int m = region.start.measure; m <= region.end.measure; ++m) {
        k.curMeasure = uint64_t(m);
        if (!FX_MassEditProgress(k.massEdit, 1, 0, m, -1, FX_VERSION)) return false;
        EDTMeasureSpec2014 spec;
        const int beat =
            fx_loadmeasurespec(short(m), spec) && spec.beatDuration > 0 ? spec.beatDuration : 1024;
        TBars bars;
        for (int slot = region.start.slot; slot <= region.end.slot; ++slot) {
            auto bar = std::make_unique<TStaffBar>();
            bar->staff = FX_SlotToInst(int16_t(slot), region.start.staffList, FX_VERSION);
            bar->measure = m;
            bar->beat = beat;
            bar->key = StoredKey(bar->staff, m);
            LoadLayers(region.start.staffList, m, slot, bar->frames, AnsiString());
            if (!FillNInfo(*bar->grid, bar->staff, m, 0, NINFO_NO_EDU, bar->frames, AnsiString(),
                           k.data[2].val != 0, k.data[3].val != 0, true, true)) {
                GridTooFineAlert(m);
                return false;
            }
            // Staves meet at the moments their music has, whatever grace notes one of them holds.
            UndoGraceMoves(*bar->grid, bar->frames);
            bars.push_back(std::move(bar));
        }
        AnalyzeMeasure(k, bars, previous);
        previous = std::move(bars);
    }
    return true;
}
