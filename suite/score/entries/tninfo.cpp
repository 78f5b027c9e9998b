// The simultaneous-note grid: passes over each layer and voice make the steps and rows, runs of one
// layer and voice can be reordered so that lower voices come after higher ones, and rows that only
// repeat a neighbour can be dropped.
#include "tninfo.h"

#include "fxcalls.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Entries keep sounding this long after a step's position to join it.
constexpr int kStepSlack = 3;

bool Voice2(const EXENTRY& e) {
    return (e.flags & EF_VOICE2) != 0;
}
bool Grace(const EXENTRY& e) {
    return (e.flags & EF_GRACE) != 0;
}
bool IsNote(const EXENTRY& e) {
    return (e.flags & EF_NOTE) != 0;
}
bool Holds(const EXTGF2005a* frame) {
    return frame && frame->entries && frame->count > 0;
}

// The entry a row stands for; null when its frame is not loaded or holds no such entry.
const EXENTRY* RowEntry(const TStepRow& row, EXTGF2005a* const (&frames)[FRAME_LAYERS]) {
    if (row.layer >= FRAME_LAYERS) return nullptr;
    const EXTGF2005a* f = frames[row.layer];
    if (!Holds(f) || row.entry < 0 || row.entry >= f->count) return nullptr;
    return &f->entries[row.entry];
}
// The harmonic level of the row's note; 0 when there is none.
int RowLevel(const TStepRow& row, EXTGF2005a* const (&frames)[FRAME_LAYERS]) {
    const EXENTRY* e = RowEntry(row, frames);
    if (!e || row.note >= EXENTRY_MAX_NOTES) return 0;
    return e->notes[row.note].harmLev;
}

// voice and user are left out: the layer and entry index already fix the voice, and user belongs
// to the grid's users.
bool SameStrand(const TStepRow& x, const TStepRow& y) {
    return x.entry == y.entry && x.layer == y.layer && x.note == y.note;
}

// The end marker's 255 must not be taken for a row count, so it reads as 0; other values are held
// to the 12 rows that exist.
int StepRows(const TStepDesc& s) {
    return s.rows == NINFO_END ? 0 : std::min<int>(s.rows, NINFO_MAX_ROWS);
}

// Entries after a grace note that do not start later than it move one EDU behind it.
void ApplyGraceRule(EXTGF2005a& frame, int k) {
    // Compares entry k with the nearest earlier entry of its voice. FillNInfo calls this with k
    // ascending, so a chain spreads out: grace, grace, note at 512 become 512, 513, 513 at k = 1
    // and 512, 513, 514 at k = 2.
    EXENTRY* e = frame.entries;
    int g = 0;
    for (int j = k - 1; j >= 0; --j)
        if (Voice2(e[j]) == Voice2(e[k])) {
            g = j;
            break;
        }
    const EXENTRY& grace = e[g];
    if (!Grace(grace) || Voice2(grace) != Voice2(e[k]) || e[k].elldur > grace.elldur) return;
    const int32_t at = grace.elldur;
    const bool voice2 = Voice2(e[k]);
    // Following entries of both voices that stand at or before the grace note move together, so
    // they still share a step; only grace notes of the other voice keep their place.
    for (int x = k; x < frame.count && e[x].elldur <= at; ++x)
        if (Voice2(e[x]) == voice2 || !Grace(e[x])) e[x].elldur = at + 1;
}

// Whether entry e joins the step: it starts there or within the slack after it, or still sounds
// past the slack; grace and ordinary entries never share a step.
bool JoinsStep(const EXENTRY& e, const TStepDesc& step, EXTGF2005a* const (&frames)[FRAME_LAYERS], int voice,
               bool leaveOutHidden) {
    const int position = step.edu;
    // At step 1024 the limit is 1027: an entry at 0 lasting 1024 has ended and stays out, one
    // lasting 2048 passes, and one at 1026 lasting 512 passes here as well as at its own step. The
    // sums are 64-bit so that large positions cannot overflow.
    if (e.elldur != position) {
        if (Grace(e) || int64_t(e.elldur) > int64_t(position) + kStepSlack ||
            int64_t(e.elldur) + e.actdur <= int64_t(position) + kStepSlack)
            return false;
    }
    // The first row stands for the whole step, so the kind of entry that came in first decides
    // which kind may follow.
    if (step.rows > 0) {
        if (const EXENTRY* first = RowEntry(step.row[0], frames); first && Grace(*first) != Grace(e))
            return false;
    }
    if (leaveOutHidden && (e.flags & EF_PLACEHOLDER)) return false;
    return int(Voice2(e)) == voice;
}

// Fills in one voice of one layer. The steps are shared by all passes, while rowBase, the grid's
// row count when the pass starts, stays fixed as the row where the runs of this pass begin.
struct Pass {
    TNInfo& grid;
    EXTGF2005a* (&frames)[FRAME_LAYERS];
    int layer, voice, rowBase;
    TNInfoPart run;
    bool runHasRows = false;

    void BeginRun(int firstStep) {
        run = TNInfoPart{};
        run.layer = layer;
        run.voice = voice;
        run.firstStep = firstStep;
        run.firstRow = rowBase;
        runHasRows = false;
    }

    void Enter(TStepDesc& step, int si, int k) {
        const EXENTRY& e = frames[layer]->entries[k];
        // Pads a shorter step by repeating its last row, so the new rows line up at rowBase: with
        // rowBase 2 and one row present, row 0 is copied to row 1 and the entry starts at row 2.
        // An empty step has nothing to copy and is filled from row 0.
        while (step.rows != 0 && step.rows < rowBase) {
            step.row[step.rows] = step.row[step.rows - 1];
            ++grid.layerRows[step.row[step.rows].layer % FRAME_LAYERS];
            ++step.rows;
        }
        const bool note = IsNote(e);
        // Notes go in from the highest index down: three notes give rows for note 2, 1, 0. A rest
        // gives one row with note 0, a note entry with no notes gives none.
        const int last = note ? std::clamp<int>(e.numNotes, 0, EXENTRY_MAX_NOTES) - 1 : 0;
        for (int n = last; n >= 0 && step.rows < NINFO_MAX_ROWS; --n) {
            const int r = step.rows;
            step.row[r] = TStepRow{k, uint8_t(voice), uint8_t(layer), uint8_t(n), 0};
            ++grid.layerRows[layer];
            runHasRows = true;
            run.lastStep = std::max(run.lastStep, si);
            run.lastRow = std::max(run.lastRow, r);
            if (note) {
                step.allRests = 0;
                ++step.noteRows;
                ++run.notes;
                if (!(e.flags & EF_STEMUP)) run.allStemsUp = 0;
            }
            ++step.rows;
            run.rows = std::max(run.rows, step.rows - run.firstRow);
        }
    }

    // One pass over the layer's entries in the given voice; false when the steps disagree with
    // the first pass's or run out.
    bool Run(int fromEDU, int toEDU, bool firstPass, bool leaveOutHidden) {
        BeginRun(0);
        int position = fromEDU;
        int si = 0;
        // The walk takes its positions from all frames, not just this layer's, so each pass meets
        // the same steps in the same order and can add to what the first one made.
        while (position < toEDU) {
            // Keeps the last index, 199, for the end marker; a 200th step makes the pass fail.
            if (si >= NINFO_MAX_STEPS - 1) return false;
            TStepDesc& step = grid.step[si];
            if (firstPass) {
                step = TStepDesc{};
                step.edu = position;
                step.allRests = 1;
            } else if (step.rows == NINFO_END) {
                return false;
            }
            if (EXTGF2005a* f = frames[layer]; Holds(f)) {
                for (int k = 0; k < f->count; ++k)
                    if (JoinsStep(f->entries[k], step, frames, voice, leaveOutHidden)) Enter(step, si, k);
            }
            grid.rows = std::max<int>(grid.rows, step.rows);
            bool newVoice2Run = false;
            position = nextEDU(frames, position, newVoice2Run);
            // newVoice2Run cuts the run in every pass, whichever layer caused it, so runs of
            // different layers and voices can begin at the same step and OrderRuns can pair them.
            if (position >= toEDU || newVoice2Run) {
                if (runHasRows) {
                    run.rows = run.lastRow - run.firstRow + 1;
                    grid.parts.push_back(run);
                }
                BeginRun(si + 1);
            }
            ++si;
        }
        grid.step[si].rows = NINFO_END;
        grid.steps = si;
        return true;
    }
};

// Puts run b's rows in place of run a's in one step, a's after them.
void SwapRunRows(TStepDesc& step, const TNInfoPart& a, const TNInfoPart& b) {
    // The rows are rewritten in place, so the sources must come from a copy. With a in rows 0 and
    // 1 and b in row 2, the order a0 a1 b0 becomes b0 a0 a1; rows between the runs stay between
    // them.
    TStepRow copy[NINFO_MAX_ROWS];
    std::copy(std::begin(step.row), std::end(step.row), copy);
    const int count = StepRows(step);
    int w = a.firstRow;
    auto put = [&](const TStepRow& row) {
        if (w >= 0 && w < NINFO_MAX_ROWS) step.row[w] = row;
        ++w;
    };
    auto from = [&](int src) -> const TStepRow& { return copy[std::clamp(src, 0, NINFO_MAX_ROWS - 1)]; };
    for (int k = 0; k < b.rows; ++k) {
        const int src = b.firstRow + k;
        if (src < count) {
            put(from(src));
        } else {
            put(from(count - 1));
            if (step.rows < NINFO_MAX_ROWS) ++step.rows;
        }
    }
    for (int src = a.lastRow + 1; src < b.firstRow; ++src)
        put(from(src));
    for (int src = a.firstRow; src <= a.lastRow; ++src)
        put(from(src));
}

void OrderRuns(TNInfo& grid, EXTGF2005a* (&frames)[FRAME_LAYERS], bool keepVoicesApart,
               bool keepLayersApart) {
    std::vector<TNInfoPart>& parts = grid.parts;
    for (size_t a = 0; a < parts.size(); ++a) {
        for (size_t b = a + 1; b < parts.size(); ++b) {
            const TNInfoPart ra = parts[a], rb = parts[b];
            if (ra.firstStep != rb.firstStep || ra.lastStep < rb.lastStep) continue;
            if (ra.layer != rb.layer && keepLayersApart) continue;
            if (ra.voice != rb.voice && keepVoicesApart) continue;
            if (!VoiceIsBelow(int(a), int(b), grid, frames)) continue;
            for (int s = ra.firstStep; s <= rb.lastStep && s < grid.steps; ++s)
                if (grid.step[s].rows != NINFO_END) SwapRunRows(grid.step[s], ra, rb);
            std::swap(parts[a], parts[b]);
        }
    }
}

void DropRepeatedRows(TNInfo& grid) {
    // The first and the last row are never candidates. Only steps with the full row count are
    // looked at, and in all of them the row must match the one above or below it.
    for (int r = 1; r + 1 < grid.rows;) {
        auto full = [&](const TStepDesc& s) { return s.rows == grid.rows; };
        bool repeated = true;
        for (int s = 0; s < grid.steps && repeated; ++s) {
            const TStepDesc& st = grid.step[s];
            if (full(st))
                repeated = SameStrand(st.row[r], st.row[r - 1]) || SameStrand(st.row[r], st.row[r + 1]);
        }
        if (!repeated) {
            ++r;
            continue;
        }
        // Full steps and grid.rows lose one row together, so these steps stay full, and steps that
        // had one row less now count as full too. r stays, because the next row has moved into its
        // place.
        for (int s = 0; s < grid.steps; ++s) {
            TStepDesc& st = grid.step[s];
            if (!full(st)) continue;
            --grid.layerRows[st.row[r].layer % FRAME_LAYERS];
            std::copy(st.row + r + 1, st.row + st.rows, st.row + r);
            --st.rows;
        }
        --grid.rows;
    }
}

bool Skipped(const AnsiString& skip, int layer) {
    // Layer 0 is digit 1, so a skip string of 13 leaves out layers 0 and 2. Pos counts from 1 and
    // gives 0 when the digit is absent.
    const char digit[2] = {char('1' + layer), 0};
    return skip.Pos(AnsiString(digit)) > 0;
}

// Calls f(entry) for every entry of the non-null frames of n staves.
template <typename F> void ForEachEntry(EXTGF2005a* (*staves)[FRAME_LAYERS], int n, F f) {
    for (int s = 0; staves && s < n; ++s)
        for (EXTGF2005a* frame : staves[s])
            if (Holds(frame))
                for (int k = 0; k < frame->count; ++k)
                    f(frame->entries[k]);
}

} // namespace

TNInfo::TNInfo() = default;
TNInfo::~TNInfo() = default;

// Writes no end marker: step[0] has 0 rows, not NINFO_END, until a pass has run, so walk the steps
// by their count.
void TNInfo::clear() {
    steps = 0;
    rows = 0;
    std::fill(std::begin(layerRows), std::end(layerRows), uint8_t(0));
    std::fill(std::begin(step), std::end(step), TStepDesc{});
    parts.clear();
    graceMoves.clear();
}

bool FillNInfo(TNInfo& grid, int, int, int fromEDU, int toEDU, EXTGF2005a* (&frames)[FRAME_LAYERS],
               const AnsiString& skip, bool keepVoicesApart, bool keepLayersApart, bool dropRepeatedRows,
               bool leaveOutHidden) {
    // Also forgets the moves of the last fill, so call UndoGraceMoves before filling again from
    // the same frames, or the old positions are lost.
    grid.clear();
    // The grace notes move their notes before any pass: every pass then sees the same positions,
    // whichever layer holds the grace notes.
    std::vector<int32_t> before;
    for (int layer = 0; layer < FRAME_LAYERS; ++layer) {
        if (Skipped(skip, layer) || !Holds(frames[layer])) continue;
        EXTGF2005a& f = *frames[layer];
        before.resize(size_t(f.count));
        for (int k = 0; k < f.count; ++k)
            before[size_t(k)] = f.entries[k].elldur;
        for (int k = 1; k < f.count; ++k)
            ApplyGraceRule(f, k);
        // The rule can move an entry more than once; comparing with the copy gives one move per
        // entry with the position it first had, such as 512 for an entry that went to 513 and then
        // 514.
        for (int k = 0; k < f.count; ++k)
            if (f.entries[k].elldur != before[size_t(k)])
                grid.graceMoves.push_back({layer, k, before[size_t(k)]});
    }
    bool firstPass = true;
    for (int layer = 0; layer < FRAME_LAYERS; ++layer) {
        if (Skipped(skip, layer)) continue;
        for (int voice = 0; voice < 2; ++voice) {
            Pass pass{grid, frames, layer, voice, grid.rows, {}, false};
            // On failure the entries stay moved and graceMoves keeps the list, so UndoGraceMoves
            // can still put them back.
            if (!pass.Run(fromEDU, toEDU, firstPass, leaveOutHidden)) return false;
            firstPass = false;
        }
    }
    LogN(grid, frames, "after initial creation");
    // With both kept apart, only runs of the same layer and voice could pair, and those never
    // share a first step.
    if (!(keepVoicesApart && keepLayersApart)) OrderRuns(grid, frames, keepVoicesApart, keepLayersApart);
    LogN(grid, frames, "after part swapping");
    if (dropRepeatedRows) DropRepeatedRows(grid);
    LogN(grid, frames, "end of FillNInfo");
    return true;
}

// The steps are corrected before the entries go back, because a step is matched through the
// position its entries were moved to. Needs the frames the grid was filled from, with their
// entries in the same order.
void UndoGraceMoves(TNInfo& grid, EXTGF2005a* (&frames)[FRAME_LAYERS]) {
    if (grid.graceMoves.empty()) return;
    auto entry = [&](const TGraceMove& m) -> EXENTRY* {
        EXTGF2005a* f = m.layer >= 0 && m.layer < FRAME_LAYERS ? frames[m.layer] : nullptr;
        return Holds(f) && m.entry >= 0 && m.entry < f->count ? &f->entries[m.entry] : nullptr;
    };
    // A step keeps its position when an entry that did not move starts there; one made only by
    // moved entries stands where the first of them stood.
    std::vector<std::pair<int32_t, int32_t>> moved; // (position moved to, where it stood)
    std::vector<bool> isMoved[FRAME_LAYERS];
    for (int layer = 0; layer < FRAME_LAYERS; ++layer)
        if (Holds(frames[layer])) isMoved[layer].assign(size_t(frames[layer]->count), false);
    for (const TGraceMove& m : grid.graceMoves)
        if (const EXENTRY* e = entry(m)) {
            moved.push_back({int32_t(e->elldur), m.from});
            isMoved[m.layer][size_t(m.entry)] = true;
        }
    std::vector<int32_t> stayed;
    for (int layer = 0; layer < FRAME_LAYERS; ++layer)
        for (size_t k = 0; k < isMoved[layer].size(); ++k)
            if (!isMoved[layer][k]) stayed.push_back(int32_t(frames[layer]->entries[k].elldur));
    std::sort(moved.begin(), moved.end());
    std::sort(stayed.begin(), stayed.end());
    for (int s = 0; s < grid.steps && s < NINFO_MAX_STEPS; ++s) {
        TStepDesc& step = grid.step[s];
        // With a grace note at 512 and its note moved from 512 to 513, step 513 goes back to 512,
        // so two steps share that position; an unmoved entry at 513 keeps the step at 513.
        if (std::binary_search(stayed.begin(), stayed.end(), step.edu)) continue;
        // INT32_MIN sorts before any real origin, so this finds the pair with the smallest origin
        // for the position.
        const auto at = std::lower_bound(moved.begin(), moved.end(), std::pair{step.edu, INT32_MIN});
        if (at != moved.end() && at->first == step.edu) step.edu = at->second;
    }
    for (const TGraceMove& m : grid.graceMoves)
        if (EXENTRY* e = entry(m)) e->elldur = m.from;
    grid.graceMoves.clear();
}

bool GraceStep(const TStepDesc& step, EXTGF2005a* const (&frames)[FRAME_LAYERS]) {
    if (StepRows(step) == 0) return false;
    const EXENTRY* first = RowEntry(step.row[0], frames);
    return first && Grace(*first);
}

int GraceMainEntry(const EXTGF2005a& frame, int grace) {
    if (!Holds(&frame) || grace < 0 || grace >= frame.count) return -1;
    const bool voice2 = Voice2(frame.entries[grace]);
    for (int k = grace + 1; k < frame.count; ++k) {
        const EXENTRY& e = frame.entries[k];
        if (Voice2(e) == voice2 && !Grace(e)) return k;
    }
    return -1;
}

bool VoiceIsBelow(int a, int b, TNInfo& grid, EXTGF2005a* (&frames)[FRAME_LAYERS]) {
    const int n = int(grid.parts.size());
    if (a < 0 || b < 0 || a >= n || b >= n) return false;
    const TNInfoPart& ra = grid.parts[size_t(a)];
    const TNInfoPart& rb = grid.parts[size_t(b)];
    int below = 0, above = 0, countA = 0, countB = 0, sumA = 0, sumB = 0;
    // Evidence from stems: the run whose stems point up is the upper voice.
    auto evidence = [&](bool aBelow) { ++(aBelow ? below : above); };
    const int first = std::max(ra.firstStep, rb.firstStep);
    const int last = std::min({ra.lastStep, rb.lastStep, grid.steps - 1});
    for (int s = first; s <= last; ++s) {
        const TStepDesc& step = grid.step[s];
        const int rows = StepRows(step);
        if (ra.firstRow < 0 || rb.firstRow < 0 || ra.firstRow >= rows || rb.firstRow >= rows) continue;
        const TStepRow& rowA = step.row[ra.firstRow];
        const TStepRow& rowB = step.row[rb.firstRow];
        const EXENTRY* ea = RowEntry(rowA, frames);
        const EXENTRY* eb = RowEntry(rowB, frames);
        if (!ea || !eb) continue;
        const bool upA = ea->flags & EF_STEMUP, upB = eb->flags & EF_STEMUP;
        if (IsNote(*ea)) {
            ++countA;
            sumA += RowLevel(rowA, frames);
            // Here upB equals !upA, so this line and its counterpart for b vote the same way. The
            // pair counts twice, which changes nothing, as the votes are only compared with zero.
            if (IsNote(*eb) && upA != upB) evidence(upB);
        } else if (IsNote(*eb)) {
            evidence(upB);
        }
        if (IsNote(*eb)) {
            ++countB;
            sumB += RowLevel(rowB, frames);
            if (IsNote(*ea) && upA != upB) evidence(!upA);
        } else if (IsNote(*ea)) {
            evidence(!upA);
        }
    }
    // Stems that all agree settle it. When they contradict each other or say nothing, and both
    // runs have notes, the mean levels decide.
    const bool oneSided = (below > 0) != (above > 0);
    if (oneSided || countA == 0 || countB == 0) {
        if (below > 0) return true;
        return above == 0 && countB != 0;
    }
    // The means are whole numbers: 10 over 4 notes gives 2 and 12 over 4 gives 3, so a is below.
    // 11 over 4 also gives 2, and with equal means a is not below.
    return sumA / countA < sumB / countB;
}

int nextEDU(EXTGF2005a* (&frames)[FRAME_LAYERS], int edu, bool& newVoice2Run) {
    int best = NINFO_NO_EDU;
    bool flag = false;
    for (EXTGF2005a* f : frames) {
        if (!Holds(f)) continue;
        const EXENTRY* e = f->entries;
        for (int k = 0; k < f->count; ++k) {
            // Entries at the best position so far are let through, so that each entry there can
            // set the flag.
            if (e[k].elldur <= edu || e[k].elldur > best) continue;
            // A voice-2 entry begins a run when the entry before it is not voice 2 or its stem
            // points the other way.
            const bool begins =
                Voice2(e[k]) && k > 0 &&
                (!Voice2(e[k - 1]) || (e[k].flags & EF_STEMUP) != (e[k - 1].flags & EF_STEMUP));
            if (e[k].elldur < best) {
                best = e[k].elldur;
                flag = false;
            }
            flag = flag || begins;
        }
    }
    newVoice2Run = flag;
    return best;
}

int nextEDU(EXTGF2005a* (&frames)[FRAME_LAYERS], int* entryIndex, uint8_t* layer, int strands, int edu) {
    int best = NINFO_NO_EDU;
    for (int s = 0; entryIndex && layer && s < strands; ++s) {
        if (layer[s] >= FRAME_LAYERS) continue;
        const EXTGF2005a* f = frames[layer[s]];
        if (!Holds(f)) continue;
        // An index of -1 starts at the frame's first entry. The search stops at the first later
        // entry, so it counts on positions ascending within the frame.
        for (int k = std::max(entryIndex[s] + 1, 0); k < f->count; ++k)
            if (f->entries[k].elldur > edu) {
                best = std::min(best, int(f->entries[k].elldur));
                break;
            }
    }
    return best;
}

int nextEDU(EXTGF2005a* (*staves)[FRAME_LAYERS], int edu, int n) {
    int best = NINFO_NO_EDU;
    ForEachEntry(staves, n, [&](const EXENTRY& e) {
        if (e.elldur > edu) best = std::min(best, int(e.elldur));
    });
    return best;
}

int prevEDU(EXTGF2005a* (&frames)[FRAME_LAYERS], int edu) {
    return prevEDU(&frames, edu, 1);
}

int prevEDU(EXTGF2005a* (*staves)[FRAME_LAYERS], int edu, int n) {
    int best = 0;
    ForEachEntry(staves, n, [&](const EXENTRY& e) {
        if (e.elldur < edu && e.elldur > 0) best = std::max(best, int(e.elldur));
    });
    return best;
}

bool AllNotesStart(EXTGF2005a* (*staves)[FRAME_LAYERS], int edu, int n) {
    bool all = true;
    ForEachEntry(staves, n, [&](const EXENTRY& e) {
        // Both tests are strict: an entry at 0 lasting 1024 gives false at 512, but true at 0 and
        // at 1024. Rests count as well.
        if (e.elldur < edu && edu < int64_t(e.elldur) + e.actdur) all = false;
    });
    return all;
}

bool AllRests(EXTGF2005a* (*staves)[FRAME_LAYERS], int edu, int n) {
    bool rests = true;
    ForEachEntry(staves, n, [&](const EXENTRY& e) {
        // The start counts here, the end does not: a note at 0 lasting 1024 sounds at 0 and 512
        // but not at 1024. Without entries the result is true.
        if (IsNote(e) && e.elldur <= edu && edu < int64_t(e.elldur) + e.actdur) rests = false;
    });
    return rests;
}

bool SortStep(TStepDesc& step, EXTGF2005a* (&frames)[FRAME_LAYERS]) {
    const int rows = StepRows(step);
    // Whole rows change places, so levels 4, 1, 3 go to 1, 4, 3 and then 1, 3, 4. The row numbers
    // in the grid's parts are not adjusted.
    for (int i = 0; i < rows; ++i)
        for (int j = i + 1; j < rows; ++j)
            if (RowLevel(step.row[j], frames) < RowLevel(step.row[i], frames))
                std::swap(step.row[i], step.row[j]);
    return true;
}

int LoadLayers(int staffList, int measure, int slot, EXTGF2005a* (&frames)[FRAME_LAYERS], AnsiString skip) {
    int holding = 0;
    for (int layer = 0; layer < FRAME_LAYERS; ++layer) {
        frames[layer] = nullptr;
        if (Skipped(skip, layer)) continue;
        frames[layer] =
            FX_LoadTGF(uint16_t(staffList), int16_t(slot), int16_t(measure), int16_t(layer), 1, FX_VERSION);
        // A loaded frame without entries is not counted but still has to be freed, so call
        // FreeLayers even after a result of 0.
        if (Holds(frames[layer])) ++holding;
    }
    return holding;
}

void FreeLayers(EXTGF2005a* (&frames)[FRAME_LAYERS]) {
    for (EXTGF2005a*& f : frames)
        if (f) f = FX_FreeTGF(f, FX_VERSION);
}

void LogN(const TNInfo&, EXTGF2005a* (&)[FRAME_LAYERS], const char*) {}

bool GotMultiLayerPositioningAt(int staffList, int slot, int measure, int edu) {
    EXTGF2005a* frames[FRAME_LAYERS] = {};
    bool found = false;
    if (LoadLayers(staffList, measure, slot, frames, AnsiString("")) > 0) {
        TNInfo grid;
        // Rows stay in the order of the passes, and placeholder entries are left out. Entries
        // moved behind grace notes need no undoing, because these frames are freed below.
        if (FillNInfo(grid, slot, measure, 0, NINFO_NO_EDU, frames, AnsiString(""), true, true, false,
                      true)) {
            for (int s = 0; s < grid.steps && !found; ++s) {
                const TStepDesc& step = grid.step[s];
                if (step.edu != edu) continue;
                const int rows = StepRows(step);
                // Pairs of distinct notes of note entries; padding copies repeat a note.
                for (int i = 0; i < rows && !found; ++i)
                    for (int j = i + 1; j < rows && !found; ++j) {
                        const EXENTRY* ei = RowEntry(step.row[i], frames);
                        const EXENTRY* ej = RowEntry(step.row[j], frames);
                        if (!ei || !ej || !IsNote(*ei) || !IsNote(*ej) ||
                            SameStrand(step.row[i], step.row[j]))
                            continue;
                        const int gap =
                            std::abs(RowLevel(step.row[i], frames) - RowLevel(step.row[j], frames));
                        // Levels 4 and 5 or a unison qualify, 4 and 6 do not. The two notes may
                        // belong to the same chord.
                        found = gap < 2 && (ei->posi != 0 || ej->posi != 0);
                    }
                break;
            }
        }
    }
    FreeLayers(frames);
    return found;
}
