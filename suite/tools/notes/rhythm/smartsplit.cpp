// Smart Split Point: a keyboard part's notes moved one at a time to the staff they belong in.
#include "smartsplit.h"

#include <algorithm>
#include <memory>

#include "cleantgf.h"
#include "commandglobals.h"
#include "fxcalls.h"
#include "fxrecords.h"
#include "layeroptimization.h"
#include "musicpoints.h"
#include "mvmsgs.h"
#include "notealerts.h"
#include "noteservices.h"
#include "padrests.h"
#include "restsjoining.h"
#include "tmisckernel.h"
#include "tninfo.h"

namespace {

using Frames = EXTGF2005a* [FRAME_LAYERS];

// Passed as the end position for a measure. It is the largest 32-bit int, so no real position in
// the music can lie beyond it.
constexpr int kWholeMeasure = 0x7FFFFFFF;
constexpr int kMaxRest = 4096;
// Every move takes one note out of a chord, but a split adds entries: far more moves than any
// measure can need end the measure's moves.
constexpr int kMaxMovesPerMeasure = 4000;

// One staff's music for one measure. The frames are raw pointers that stay owned here until
// SplitPoint::Free releases them, so a plain copy of the pointers makes two owners. The step grid
// indexes into these frames and goes stale as soon as an entry is inserted, deleted or changes
// length.
struct Staff {
    Frames frames{};
    std::unique_ptr<TNInfo> grid;
    // Any value of 1 or more makes Finish save the frames. With 0 they are freed unsaved.
    int changes = 0;
    int slot = 0, staff = 0;
};

// Where an entry of a staff's frames is.
struct At {
    int layer = -1, index = -1;
    bool Valid() const { return layer >= 0; }
};

// Relies on the notes of an entry being ordered from low to high. The 0 returned for an entry
// without notes is also a real level, so test IsNote first wherever the difference matters.
int Top(const EXENTRY& e) {
    return NoteCount(e) ? e.notes[NoteCount(e) - 1].harmLev : 0;
}
int Bottom(const EXENTRY& e) {
    return NoteCount(e) ? e.notes[0].harmLev : 0;
}
// Adds the note on top of the entry's `count` notes or below them (count below 12).
void AddNote(EXENTRY& e, int count, const EXNOTE& note, bool onTop) {
    if (onTop) {
        e.notes[count] = note;
    } else {
        // Copies from the back because source and destination overlap; a forward copy would
        // overwrite notes not yet moved.
        std::copy_backward(e.notes, e.notes + count, e.notes + count + 1);
        e.notes[0] = note;
    }
    e.numNotes = int16_t(count + 1);
}

// Both tests are needed: a rest with a fixed vertical position carries one note record but no
// EF_NOTE, as the voice-2 rest made in TryMoveNotes does.
bool IsNote(const EXENTRY& e) {
    return (e.flags & EF_NOTE) && NoteCount(e) > 0;
}

// The grace notes that lead to entry `main` of `from` go to just before entry `to` of `into`, in
// that entry's voice and at its place; how many went.
int MoveGraceNotes(EXTGF2005a& from, int main, EXTGF2005a& into, int to) {
    // Walks back over the unbroken run of grace entries in the same voice. With main at 5 and
    // graces at 3 and 4, first becomes 3 and two entries move; after the deletion main stands at
    // 3, so the caller must lower its index by the returned count.
    const uint32_t voice = from.entries[main].flags & EF_VOICE2;
    int first = main;
    while (first > 0 && (from.entries[first - 1].flags & EF_GRACE) &&
           (from.entries[first - 1].flags & EF_VOICE2) == voice)
        --first;
    const int n = main - first;
    // Room is made in the destination first. If that fails nothing has been taken from the source,
    // and 0 tells the caller that its index still holds.
    if (n == 0 || !FX_InsertEXENTRY(&into, int16_t(to), int16_t(n), FX_VERSION)) return 0;
    // The insertion pushed the target entry up by n, so it is looked up at its new index.
    const EXENTRY& target = into.entries[to + n];
    for (int k = 0; k < n; ++k) {
        EXENTRY g = from.entries[first + k];
        g.flags = (g.flags & ~(EF_VOICE2 | EF_V2LAUNCH)) | (target.flags & EF_VOICE2);
        g.elldur = target.elldur;
        into.entries[to + k] = g;
    }
    FX_DeleteEXENTRY(&from, int16_t(first), int16_t(n), FX_VERSION);
    return n;
}

// State of one run over the selected region. Run walks the measures, Load prepares both staves,
// Moves calls TryMoveNotes until nothing more goes, and Finish cleans up and saves one measure
// behind the walk.
struct SplitPoint {
    explicit SplitPoint(TMiscKernel& kernel) : k(kernel) {}
    TMiscKernel& k;
    EDTMeasureSpec2014 spec{}, prevSpec{};
    // Index 0 is the upper staff and 1 the lower. cur is the measure being worked on, prev the one
    // before it, which waits for Finish.
    Staff cur[2], prev[2];
    // Ends of moved notes that are tied onward, so that the note continuing the tie follows to the
    // same staff.
    std::vector<TTiedNote> tied;
    int measure = 0;
    uint16_t list = 0;

    // Dialog items are numbered from 1 while the data array starts at 0.
    int O(int item) const { return k.data[item - 1].val; }

    static EXENTRY& Entry(Frames& f, const At& at) { return f[at.layer]->entries[at.index]; }
    static At RowAt(const TStepDesc& s, int r) { return {s.row[r].layer, s.row[r].entry}; }

    // Rebuilds the steps of a staff from its frames. It must run after every change to the
    // entries, since steps refer to entries by layer and index. A false result ends the whole run.
    bool Grid(Staff& s) {
        if (!s.grid) s.grid = std::make_unique<TNInfo>();
        s.grid->clear();
        if (FillNInfo(*s.grid, s.staff, measure, 0, kWholeMeasure, s.frames, AnsiString(), false, false,
                      false, false)) {
            // Notes move and rests are written at the places the music has, not the grid's.
            UndoGraceMoves(*s.grid, s.frames);
            return true;
        }
        GridTooFineAlert(measure);
        return false;
    }
    // Reduction happens before saving and is skipped when nothing is saved. Null layers are passed
    // over, so calling this again on a freed staff does nothing.
    static void Free(Staff& s, bool save, bool reduce) {
        for (EXTGF2005a*& f : s.frames) {
            if (!f) continue;
            if (save) {
                if (reduce) FX_ReduceEntries(f, FX_VERSION);
                FX_SaveTGF(f, FX_VERSION);
            }
            f = FX_FreeTGF(f, FX_VERSION);
        }
        s.grid.reset();
    }

    bool Load(Staff& s) {
        s.changes = 0;
        s.grid = std::make_unique<TNInfo>();
        LoadLayers(list, measure, s.slot, s.frames, AnsiString());
        const int length = FX_GetMeasureDuration(int16_t(s.staff), int16_t(measure), FX_VERSION);
        for (EXTGF2005a* f : s.frames) {
            if (!f || f->count == 0) continue;
            const int have = FX_GetTGFDuration(f, FX_VERSION);
            // A layer shorter than the measure is filled with rests up to its end, so that each
            // layer in use has an entry at every moment a note could move to. Layers without
            // entries stay empty.
            if (have < length) PadRests(f, length - have, f->count, 0, 0, kMaxRest, true, 0, false, 0);
        }
        for (EXTGF2005a* f : s.frames) {
            if (!f) continue;
            if (MinimizeRests(f, O(15) != 0, false, O(4) != 0, spec)) ++s.changes;
            if (O(5) && MergeV2WhereOK(f)) ++s.changes;
            if (O(6) && HandleV1V2SpecialCase(f, spec)) ++s.changes;
        }
        // The grid comes last because the rest and voice clean-up above can merge or remove
        // entries.
        return Grid(s);
    }

    // An empty staff takes the other staff's rhythm as rests before notes move into it.
    bool RestsLike(Staff& empty, const Staff& other) {
        // One layer with entries is enough to leave the staff as it is.
        for (EXTGF2005a* f : empty.frames)
            if (f && f->count > 0) return true;
        const TNInfo& g = *other.grid;
        if (g.steps == 0 || !empty.frames[0]) return true;
        const int length = FX_GetMeasureDuration(int16_t(empty.staff), int16_t(measure), FX_VERSION);
        for (int i = 0; i < g.steps; ++i) {
            // Each step lasts until the next one, the last until the measure's end. Steps at 0,
            // 1024 and 1536 in a measure of 2048 give rests of 1024, 512 and 512. Steps that share
            // a position, as grace notes do, have no length and add no rest.
            const int end = i + 1 < g.steps ? g.step[i + 1].edu : length;
            if (end > g.step[i].edu)
                PadRests(empty.frames[0], end - g.step[i].edu, empty.frames[0]->count, 0, 0, kMaxRest, true,
                         0, false, 0);
        }
        return Grid(empty);
    }

    // Splits entry E of the frame at `position`: the new rest F after it (after E's voice-2 run when
    // E launches one). F's index, -1 when a duration would not be positive.
    int Split(EXTGF2005a* frame, int index, int position, const EXNOTE& note) {
        EXENTRY e = frame->entries[index];
        if (e.duration == 0) return -1;
        int at = index + 1;
        // The voice-2 entries of a launching entry follow it directly, so a new entry put right
        // after it would cut them off from their launcher.
        if (e.flags & EF_V2LAUNCH)
            while (at < frame->count && (frame->entries[at].flags & EF_VOICE2))
                ++at;
        // The written duration is divided in the same ratio as the played one, which keeps tuplets
        // right. Written 1024 and played 682, split 341 after its start, gives 512 written and 341
        // played on each side. The new rest takes the remainder, so rounding loses nothing from
        // the total.
        const int d = position - e.elldur;
        const int written = e.actdur ? int(int64_t(e.duration) * d / e.actdur) : 0;
        const int fDuration = e.duration - written, fPlayed = e.actdur - d;
        if (!CheckAssert(written > 0, "newactdur>0") || !CheckAssert(d > 0, "E.actdur>0") ||
            !CheckAssert(fDuration > 0, "FduraTakenFromE>0") ||
            !CheckAssert(fPlayed > 0, "FactdurTakenFromE>0"))
            return -1;
        if (!FX_InsertEXENTRY(frame, int16_t(at), 1, FX_VERSION)) return -1;
        // Taken anew after the insertion, which may have moved the entries; e above is a copy and
        // still holds the old values.
        EXENTRY& E = frame->entries[index];
        E.duration = int16_t(written);
        E.actdur = d;
        EXENTRY& F = frame->entries[at];
        F = EXENTRY{};
        F.flags = EF_CREATED | (e.flags & EF_VOICE2);
        F.duration = int16_t(fDuration);
        F.actdur = fPlayed;
        F.elldur = position;
        // The note record is stored, but without EF_NOTE or a note count, so the entry still
        // counts as a rest until TryMoveNotes adds the note.
        F.notes[0] = note;
        return at;
    }

    bool TryMoveNotes(Frames& src, Frames& dst, TStepDesc& ss, TStepDesc& ds, int srcInterval,
                      int dstInterval, bool down, int minNotes, int srcLeap, int moveBelow, int moveAbove,
                      int lowest, int highest);
    bool Moves(Staff& upper, Staff& lower);
    void Finish(Staff& older, Staff& newer, const EDTMeasureSpec2014& olderSpec,
                const EDTMeasureSpec2014& newerSpec);
    bool Run();
};

// Moves at most one note and tells whether it did. It picks the outer note nearest the other
// staff, finds the entry to receive it, tests the rules for moving, then edits the destination
// frame and finally the source. Until the destination is settled the source stays untouched, so a
// refusal has one frame to restore. After true, both grids are out of date.
bool SplitPoint::TryMoveNotes(Frames& src, Frames& dst, TStepDesc& ss, TStepDesc& ds, int srcInterval,
                              int dstInterval, bool down, int minNotes, int srcLeap, int moveBelow,
                              int moveAbove, int lowest, int highest) {
    SortStep(ss, src);
    SortStep(ds, dst);
    int lowRow = -1, highRow = -1;
    for (int r = 0; r < ss.rows && r < NINFO_MAX_ROWS; ++r)
        if (IsNote(Entry(src, RowAt(ss, r)))) {
            if (lowRow < 0) lowRow = r;
            highRow = r;
        }
    if (lowRow < 0) return false;
    // Copies, because later steps still need the values from before the frames are changed.
    const EXENTRY lowEntry = Entry(src, RowAt(ss, lowRow)), highEntry = Entry(src, RowAt(ss, highRow));
    if (Bottom(lowEntry) > Top(highEntry)) {
        _AlertMessage(nullptr, L"Error 34542", L"Error 34542", 0, 0);
        return false;
    }
    // Going down, the lowest note of the lowest entry is the candidate; going up, the highest note
    // of the highest entry.
    const At candAt = RowAt(ss, down ? lowRow : highRow);
    const EXENTRY cand = Entry(src, candAt);
    const int candNote = down ? 0 : NoteCount(cand) - 1;
    const EXNOTE note = cand.notes[candNote];
    const int key = FX_GetKeySig(int16_t(measure), 0, 0, nullptr, FX_VERSION);
    const int pitch = FX_NoteToMidi(&note, key, FX_VERSION);
    // These limits outrank every rule below: a pitch outside them stays, whatever the spans, leaps
    // or ties say.
    if (pitch < lowest || pitch > highest) return false;
    // Counted in staff steps with both ends included: levels 0 and 7 give 8, an octave.
    const int srcSpan = Top(highEntry) - Bottom(lowEntry) + 1;

    if (ds.rows == 0 || ds.rows > NINFO_MAX_ROWS) return false;
    const At firstAt = RowAt(ds, 0), lastAt = RowAt(ds, ds.rows - 1);
    const EXENTRY first = Entry(dst, firstAt), last = Entry(dst, lastAt);
    if (IsNote(first) && IsNote(last) && Bottom(first) > Top(last)) {
        _AlertMessage(nullptr, L"Error 34543", L"Error 34543", 0, 0);
        return false;
    }
    // The first choice is the destination's outer entry facing the source. When that one does not
    // start with the candidate, the loop looks for an entry that does and has the same length, or
    // a longer one if the options allow the note to be lengthened. Among several such note entries
    // the one nearest the source staff wins.
    At target = down ? lastAt : firstAt;
    if (Entry(dst, target).elldur != cand.elldur)
        for (int r = 0; r < ds.rows; ++r) {
            const At at = RowAt(ds, r);
            const EXENTRY& e = Entry(dst, at);
            if (e.elldur != cand.elldur) continue;
            if (e.actdur != cand.actdur && !(e.actdur > cand.actdur && O(17) && !O(13))) continue;
            const EXENTRY& held = Entry(dst, target);
            if (held.elldur == cand.elldur && IsNote(held)) {
                if (IsNote(e) && (down ? Top(e) > Top(held) : Bottom(e) < Bottom(held))) target = at;
            } else {
                target = at;
            }
        }
    // The target began before the candidate and is still sounding, so it has to be divided or
    // given a second voice below.
    const bool earlier = Entry(dst, target).elldur < cand.elldur;

    // Whether to move.
    const int candStep = note.harmLev;
    auto tieRecorded = [&] {
        return std::any_of(tied.begin(), tied.end(), [&](const TTiedNote& t) {
            // Position, measure, step and direction must all agree, so an unrelated note at the
            // same place, or a move the other way, does not count as the tie's continuation.
            return t.position == cand.elldur && t.measure == measure && t.step == candStep &&
                   t.direction == (down ? 1 : 0);
        });
    };
    bool move = srcSpan > srcInterval || minNotes > ds.noteRows;
    // Narrowing needs a chord to narrow to: into a rest it would pull back at once a note that
    // another rule has just moved.
    if (!move && O(12) && !earlier && ss.rows >= 2 && IsNote(first) && IsNote(last)) {
        const int dstSpan = Top(last) - Bottom(first) + 1;
        // The destination's span with the candidate added must be at least two steps smaller than
        // the source's present one. With a source span of 13, a new span of 10 passes and 12 does
        // not. The margin also stops this rule from taking the note straight back.
        const int newSpan = down ? candStep - Bottom(first) + 1 : Top(last) - candStep + 1;
        move = dstSpan < srcSpan && newSpan + 1 < srcSpan;
    }
    // Leap rule: compares the candidate with the facing outer note of the adjoining chords in its
    // layer. With a limit of 7, a candidate at level -5 after a chord whose lowest note is 4 gives
    // -9 and goes down. A rest or gap beside it leaves that leap at 0. The measure's first notes
    // are excluded.
    if (!move && RowAt(ss, lowRow).index != 0 && cand.elldur != 0) {
        const EXTGF2005a* f = src[candAt.layer];
        int before = 0, after = 0;
        for (int i = candAt.index - 1; i >= 0; --i) {
            const EXENTRY& e = f->entries[i];
            if (IsNote(e) && e.elldur + e.actdur == cand.elldur) {
                before = candStep - (down ? Bottom(e) : Top(e));
                break;
            }
        }
        for (int i = candAt.index + 1; i < f->count; ++i) {
            const EXENTRY& e = f->entries[i];
            if (IsNote(e) && e.elldur == cand.elldur + cand.actdur) {
                after = candStep - (down ? Bottom(e) : Top(e));
                break;
            }
        }
        for (int leap : {before, after})
            if (down ? leap <= -srcLeap : leap >= srcLeap) move = true;
    }
    if (!move) move = down ? pitch < moveBelow : pitch > moveAbove;
    if (!move) move = tieRecorded();
    if (!move) return false;
    if (Entry(dst, target).elldur > cand.elldur) return false;
    // A note that ends a tie stays unless the note before it was moved the same way; otherwise the
    // tie would be torn between the staves.
    if ((note.flags & NF_TIEEND) && !tieRecorded()) return false;

    // From here the destination frame is changed; a refusal gives it back as it was.
    EXTGF2005a* frame = dst[target.layer];
    // Whole copy of the destination layer, since a split, inserted rests and a cut can all precede
    // a refusal.
    const std::vector<EXENTRY> staged(frame->entries, frame->entries + frame->count);
    auto refuse = [&] {
        if (frame->count > 0) FX_DeleteEXENTRY(frame, 0, frame->count, FX_VERSION);
        if (!staged.empty() && FX_InsertEXENTRY(frame, 0, int16_t(staged.size()), FX_VERSION))
            std::copy(staged.begin(), staged.end(), frame->entries);
        return false;
    };
    if (earlier) {
        // Two ways to place a note under a held entry: cut the held entry short at the candidate,
        // or keep its length and write the note in voice 2. Which option decides depends on the
        // direction and on whether the destination step consists of a single entry.
        const bool shorten =
            (O(13) && (down || firstAt.layer != lastAt.layer || firstAt.index != lastAt.index)) ||
            (O(14) && !down && firstAt.layer == lastAt.layer && firstAt.index == lastAt.index);
        int split = target.index;
        if (!shorten) {
            const EXENTRY t = frame->entries[target.index];
            // Voice 2 is opened only where none exists yet and where neither entry is a tuplet
            // member, because the rests below use played lengths as written ones.
            if (t.duration == 0 || (t.flags & (EF_V2LAUNCH | EF_VOICE2)) || cand.duration != cand.actdur ||
                t.duration != t.actdur || AnyV2PresentAtElldur(frame, t.elldur))
                return refuse();
            const int candEnd = cand.elldur + cand.actdur, targetEnd = t.elldur + t.actdur;
            // With a held entry from 0 to 4096 and a candidate from 1024 to 2048, the first rest
            // covers 0 to 2048 and the second 2048 to 4096. Split then divides the first at 1024,
            // which leaves an entry of exactly the candidate's length.
            const int rests = targetEnd > candEnd ? 2 : 1;
            if (!FX_InsertEXENTRY(frame, int16_t(target.index + 1), int16_t(rests), FX_VERSION))
                return refuse();
            frame->entries[target.index].flags |= EF_V2LAUNCH | EF_FREEZESTEM | EF_STEMUP;
            EXENTRY& r1 = frame->entries[target.index + 1];
            r1 = EXENTRY{};
            r1.flags = EF_CREATED | EF_VOICE2;
            r1.elldur = t.elldur;
            r1.duration = int16_t(std::min(candEnd - t.elldur, 0x7FFF));
            r1.actdur = candEnd - t.elldur;
            r1.numNotes = 1;
            r1.notes[0].harmLev = -3;
            r1.notes[0].flags = NF_CREATED;
            if (rests == 2) {
                EXENTRY& r2 = frame->entries[target.index + 2];
                r2 = EXENTRY{};
                r2.flags = EF_CREATED | EF_VOICE2;
                r2.elldur = candEnd;
                r2.duration = int16_t(std::min(targetEnd - candEnd, 0x7FFF));
                r2.actdur = targetEnd - candEnd;
            }
            split = target.index + 1;
        }
        const int f = Split(frame, split, cand.elldur, note);
        if (f < 0) return refuse();
        target.index = f;
    }
    {
        const EXENTRY t = frame->entries[target.index];
        // The note must land strictly beyond the destination's outer note, so a unison or a
        // crossing is refused and the chord stays in order.
        if (down ? IsNote(last) && candStep <= Top(last) : IsNote(first) && candStep >= Bottom(first))
            return refuse();
        // The span limit applies when the note joins a chord. With a limit of 8, a candidate at
        // level 5 over a lowest note at -3 would span 9 and is refused.
        if (IsNote(t) && (down ? candStep - Bottom(first) + 1 : Top(last) - candStep + 1) > dstInterval)
            return refuse();
        if (IsNote(t) && NoteCount(t) >= EXENTRY_MAX_NOTES) return refuse();
        if (t.actdur > cand.actdur) {
            const EXTGF2005a* sf = src[candAt.layer];
            const bool lastOfLayer = candAt.index + 1 >= sf->count;
            const bool noteAfter = !lastOfLayer && IsNote(sf->entries[candAt.index + 1]);
            // The note may take the target's full length if the option for rests or for chords
            // allows it. For a rest, the candidate must also end its layer or be followed directly
            // by a note; before a source rest its own length is kept.
            const bool whole =
                ((!IsNote(t) && O(16)) || (IsNote(t) && O(17))) && (IsNote(t) || lastOfLayer || noteAfter);
            if (!whole) {
                // Cuts the target to the candidate's length and fills up with a rest: a target of
                // 2048 and a candidate of 1024 leave 1024 and 1024. Notes already in the target
                // are shortened with it.
                const int part = int(int64_t(t.duration) * cand.actdur / t.actdur);
                const int gDuration = t.duration - part, gPlayed = t.actdur - cand.actdur;
                if (!CheckAssert(gDuration > 0, "F.dura>0") || !CheckAssert(gPlayed > 0, "F.actdur>0"))
                    return refuse();
                if (!FX_InsertEXENTRY(frame, int16_t(target.index + 1), 1, FX_VERSION)) return refuse();
                EXENTRY& g = frame->entries[target.index + 1];
                g = EXENTRY{};
                g.flags = EF_CREATED | (t.flags & EF_VOICE2);
                g.elldur = t.elldur + cand.actdur;
                g.duration = int16_t(gDuration);
                g.actdur = gPlayed;
                EXENTRY& held = frame->entries[target.index];
                held.duration = int16_t(part);
                held.actdur = cand.actdur;
            }
        }
    }

    // The move itself, on a working copy of the target.
    EXENTRY work = frame->entries[target.index];
    const bool hadNotes = IsNote(work);
    // A positioned rest has a note record that must not become part of the chord.
    if (!hadNotes) work.numNotes = 0;
    EXNOTE moved = note;
    // The ID came from the source entry and is not carried into another chord.
    moved.noteID = 0;
    moved.flags &= ~NF_IDCOPY;
    const int n = NoteCount(work);
    AddNote(work, n, moved, down);
    // A rest that becomes a note takes the candidate's beam start and has no rest position any more.
    if (!hadNotes) work.flags = (work.flags & ~(EF_BEAMSTART | EF_RESTDEFAULT)) | (cand.flags & EF_BEAMSTART);
    work.flags |= EF_NOTE;
    EXNOTE& placed = work.notes[down ? n : 0];
    // The moved note's tie goes on into the entry after the target.
    if (cand.actdur > work.actdur && !(note.flags & NF_TIESTART) && hadNotes &&
        (work.notes[down ? 0 : 1].flags & NF_TIESTART) && target.index + 1 < frame->count) {
        EXENTRY& next = frame->entries[target.index + 1];
        if ((next.flags & EF_VOICE2) == (work.flags & EF_VOICE2) && NoteCount(next) < EXENTRY_MAX_NOTES) {
            placed.flags |= NF_TIESTART;
            EXNOTE cont = moved;
            cont.flags = (cont.flags | NF_TIEEND) & ~NF_TIESTART;
            cont.noteID = 0;
            AddNote(next, (next.flags & EF_NOTE) ? NoteCount(next) : 0, cont, down);
            next.flags |= EF_NOTE;
        }
    }
    const bool tieStart = (placed.flags & NF_TIESTART) != 0;
    // Read from the working copy, whose values stay valid when grace notes are inserted before the
    // target.
    const int targetEnd = work.elldur + work.actdur;
    frame->entries[target.index] = work;

    EXTGF2005a* from = src[candAt.layer];
    int candIndex = candAt.index;
    // An entry that gives away its last note gives its grace notes with it.
    if (NoteCount(from->entries[candIndex]) == 1)
        candIndex -= MoveGraceNotes(*from, candIndex, *frame, target.index);
    EXENTRY& c = from->entries[candIndex];
    const int left = NoteCount(c) - 1;
    // Taking the lowest note shifts the others down one place; taking the highest needs no shift,
    // as the last place is cleared next.
    if (down) std::copy(c.notes + 1, c.notes + left + 1, c.notes);
    c.notes[left] = EXNOTE{};
    c.numNotes = int16_t(left);
    if (left == 0) {
        c.flags &= ~EF_NOTE;
        // The emptied entry is now a rest and may join the one before it, hence the need for an
        // index above 0. The reference c must not be used after this, because these calls can
        // remove entries.
        if (candIndex > 0 && (O(15) || O(4) || O(5) || O(6))) {
            if (O(15) || O(4)) {
                EXENTRY* next = &from->entries[candIndex];
                MinimizeRests(&from->entries[candIndex - 1], next, from, candIndex - 1, candIndex, O(15) != 0,
                              false, O(4) != 0, spec);
            }
            if (O(5)) MergeV2WhereOK(from);
            if (O(6)) HandleV1V2SpecialCase(from, spec);
        }
    }
    if (tieStart) {
        // The two ends can differ when the target is longer or shorter than the candidate, and the
        // tied continuation may start at either, so both are recorded.
        tied.push_back({measure, targetEnd, candStep, down ? 1 : 0});
        tied.push_back({measure, cand.elldur + cand.actdur, candStep, down ? 1 : 0});
    }
    return true;
}

// The steps of grace notes at position `edu` among the grid's first `count` steps.
int GraceStepsAt(const Staff& s, int32_t edu, int count) {
    int n = 0;
    for (int k = 0; k < count && k < s.grid->steps; ++k)
        if (s.grid->step[k].edu == edu && GraceStep(s.grid->step[k], s.frames)) ++n;
    return n;
}

// The moves of one measure: every moment at which both staves sound, down then up.
bool SplitPoint::Moves(Staff& upper, Staff& lower) {
    // Repeats each pair of steps until TryMoveNotes refuses, so a chord gives up its notes one by
    // one.
    const EREGION region = *PSelRegion;
    int moves = 0;
    // A note that goes takes its grace notes along, and their steps leave the grid of the staff it
    // left: the step the walk stands on moves back by as many, or the music after it is passed over.
    int32_t at = 0;
    int gracesBefore = 0;
    // Must run before the move, while grid and frames still agree. It returns true so that it can
    // stand in the loop condition just ahead of TryMoveNotes.
    auto mark = [&](const Staff& from, int k) {
        at = from.grid->step[k].edu;
        gracesBefore = GraceStepsAt(from, at, k);
        return true;
    };
    auto rebuild = [&](const Staff& from, int& k) {
        if (!Grid(upper) || !Grid(lower)) return false;
        // With one grace step before the main step at index 5, and none left after the move, the
        // index becomes 4, which is the same moment in the new grid.
        k -= gracesBefore - GraceStepsAt(from, at, from.grid->steps);
        return true;
    };
    for (int i = 0; i < upper.grid->steps; ++i)
        for (int j = 0; j < lower.grid->steps; ++j) {
            auto sounds = [](const TNInfo& g, int j, int edu) {
                // Picks the last step that starts at or before the position, so of several steps
                // sharing a place, only the final one matches.
                return g.step[j].edu <= edu && (j + 1 >= g.steps || g.step[j + 1].edu > edu);
            };
            // Grace notes move with the notes they lead to, never by themselves.
            auto grace = [&] {
                return GraceStep(upper.grid->step[i], upper.frames) ||
                       GraceStep(lower.grid->step[j], lower.frames);
            };
            // Downward: pitches below option 1 go, those above option 2 may not. The step indices
            // are tested again on each turn because rebuilding can shorten either grid.
            while (moves < kMaxMovesPerMeasure && i < upper.grid->steps && j < lower.grid->steps &&
                   !grace() && InRegion(measure, upper.grid->step[i].edu, region, 0) &&
                   sounds(*lower.grid, j, upper.grid->step[i].edu) && upper.grid->step[i].noteRows > 0 &&
                   mark(upper, i) &&
                   TryMoveNotes(upper.frames, lower.frames, upper.grid->step[i], lower.grid->step[j], O(8),
                                O(9), true, O(3), O(10), O(1), 0, 0, O(2))) {
                ++moves;
                lower.changes = 2;
                upper.changes = std::max(upper.changes, 1);
                if (!rebuild(upper, i)) return false;
            }
            // Upward, the limits swap roles. With options 1 and 2 at 55 and 65, a pitch of 50 is
            // never sent up nor 70 down, while 60 can go either way by span, leap or tie. This
            // keeps the pitch rules from passing a note back and forth.
            while (moves < kMaxMovesPerMeasure && i < upper.grid->steps && j < lower.grid->steps &&
                   !grace() && InRegion(measure, lower.grid->step[j].edu, region, 0) &&
                   sounds(*upper.grid, i, lower.grid->step[j].edu) && lower.grid->step[j].noteRows > 0 &&
                   mark(lower, j) &&
                   TryMoveNotes(lower.frames, upper.frames, lower.grid->step[j], upper.grid->step[i], O(9),
                                O(8), false, 0, O(11), 0, O(2), O(1), 127)) {
                ++moves;
                upper.changes = 2;
                lower.changes = std::max(lower.changes, 1);
                if (!rebuild(lower, j)) return false;
            }
        }
    return true;
}

// The two passes that finish a measure (older) once the one after it (newer, or itself at the end)
// is in hand; older is saved when it changed, then freed.
void SplitPoint::Finish(Staff& older, Staff& newer, const EDTMeasureSpec2014& olderSpec,
                        const EDTMeasureSpec2014& newerSpec) {
    for (int l = 0; l < FRAME_LAYERS; ++l) {
        if (older.frames[l] && MinimizeRests(older.frames[l], O(15) != 0, false, O(4) != 0, olderSpec))
            ++older.changes;
        // The newer measure is only edited here and its count raised; its own later Finish call
        // saves it.
        if (O(5) && newer.frames[l] && MergeV2WhereOK(newer.frames[l])) ++newer.changes;
        if (O(6) && newer.frames[l] && HandleV1V2SpecialCase(newer.frames[l], newerSpec)) ++newer.changes;
    }
    // Runs between the passes, so the second one works on what is left once emptied layers and
    // voices are gone.
    if (older.changes >= 1) ClearEmptyLayersAndVoices(older.frames, 0, kWholeMeasure, true, AnsiString());
    for (int l = 0; l < FRAME_LAYERS; ++l) {
        if (!older.frames[l]) continue;
        if ((O(15) || O(4)) && MinimizeRests(older.frames[l], O(15) != 0, false, O(4) != 0, olderSpec))
            ++older.changes;
        if (O(5) && MergeV2WhereOK(older.frames[l])) ++older.changes;
        if (O(6) && newer.frames[l] && HandleV1V2SpecialCase(newer.frames[l], newerSpec)) ++newer.changes;
    }
    Free(older, older.changes >= 1, O(7) != 0);
}

bool SplitPoint::Run() {
    if (!PSelRegion) return false;
    const EREGION region = *PSelRegion;
    // The slots must be neighbours: a difference of 1 means exactly two staves.
    if (region.end.slot - region.start.slot != 1) {
        _AlertMessage(nullptr, L"Please select measures from two staves",
                      L"Bitte markieren Sie Takte von zwei Systemen", 0, 0);
        return false;
    }
    for (int item = 1; item <= 2; ++item)
        if (O(item) <= 0) {
            const std::string text = k.data[item - 1].str.std_str();
            const std::wstring name(text.begin(), text.end());
            _AlertMessage(nullptr, (L"\"" + name + L"\" is no pitch name.").c_str(),
                          (L"\"" + name + L"\" ist kein Tonname.").c_str(), 0, 0);
            return false;
        }
    list = region.start.staffList;
    auto freeAll = [&] {
        for (Staff* s : {&cur[0], &cur[1], &prev[0], &prev[1]})
            Free(*s, false, false);
    };
    bool first = true;
    for (measure = region.start.measure; measure <= region.end.measure; ++measure) {
        for (int s = 0; s < 2; ++s) {
            // The move hands over the grid but merely copies the raw frame pointers. Clearing cur
            // right after leaves prev as their one owner; otherwise the same frames would be freed
            // twice. The old prev has already been released by Finish.
            prev[s] = std::move(cur[s]);
            std::fill(std::begin(cur[s].frames), std::end(cur[s].frames), nullptr);
            cur[s].slot = region.start.slot + s;
            cur[s].staff = FX_SlotToInst(int16_t(cur[s].slot), list, FX_VERSION);
        }
        prevSpec = spec;
        fx_loadmeasurespec(short(measure), spec);
        k.measureSpec = spec;
        // The order matters: both staves must be loaded before RestsLike, which reads the other
        // staff's grid, and both need entries before Moves. On failure the frames in hand are
        // freed unsaved.
        if (!Load(cur[0]) || !Load(cur[1]) || !RestsLike(cur[0], cur[1]) || !RestsLike(cur[1], cur[0]) ||
            !Moves(cur[0], cur[1])) {
            freeAll();
            return false;
        }
        if (!first)
            for (int s = 0; s < 2; ++s)
                Finish(prev[s], cur[s], prevSpec, spec);
        first = false;
        // A long region can be stopped; the run's edit is then rolled back.
        if (k.massEdit && !FX_MassEditProgress(k.massEdit, 1, 0, measure, -1, FX_VERSION)) {
            freeAll();
            return false;
        }
    }
    // The last measure has no successor, so it stands in for the newer one as well.
    for (int s = 0; s < 2; ++s)
        Finish(cur[s], cur[s], spec, spec);
    return true;
}

} // namespace

bool SmartSplitPoint(TMiscKernel& k) {
    SplitPoint run(k);
    return run.Run();
}
