// Rests shared by layers joined, dotted rests, and notes absorbing the rests after them.
#include "entryframes.h"
#include "restsjoining.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "cleantgf.h"
#include "commandglobals.h"
#include "fxcalls.h"
#include "hvx_edu.h"
#include "layeroptimization.h"
#include "tmisckernel.h"

namespace {

bool IsNote(const EXENTRY& e) {
    return (e.flags & EF_NOTE) != 0;
}

// A duration passes only if the split leaves nothing over: 1536 EDU is a dotted quarter (1024 +
// 512), while 1280 (1024 + 256) needs two values and fails.
bool IsOneValue(int duration) {
    HVX_EDUDESCRIPTION d{};
    return pHVX_SplitEDU(duration, &d, int(sizeof d)) == 0 && d.base != 0 && d.remainder == 0;
}

// Saving must not give the fixed rests a note record again; set back however the step ends.
struct NoRestNoteRecords {
    NoRestNoteRecords() { CanAddNoteRecordToRests = false; }
    ~NoRestNoteRecords() { CanAddNoteRecordToRests = true; }
    NoRestNoteRecords(const NoRestNoteRecords&) = delete;
    NoRestNoteRecords& operator=(const NoRestNoteRecords&) = delete;
};

// Clearing the default flag makes the position explicit, and harmLev 0 is that position. It is
// written to the first note slot although numNotes says there are no notes, which is why the
// saving guard matters.
void FixRest(EXENTRY& e) {
    e.flags &= ~EF_RESTDEFAULT;
    e.numNotes = 0;
    e.notes[0].harmLev = 0;
}

// The entry of the frame at exactly that position, or null.
EXENTRY* EntryAt(EXTGF2005a* f, int32_t position) {
    // The scan expects ascending positions and a frame with at least one entry, which the caller
    // checks. It stops at the last entry at the latest, so the index stays valid, and of several
    // entries at one position it finds the first.
    int i = 0;
    while (i + 1 < f->count && f->entries[i].elldur < position)
        ++i;
    return f->entries[i].elldur == position ? &f->entries[i] : nullptr;
}

// The tie extension: the rest after the entry becomes the chord again, tied from it.
bool TieIntoRest(EXENTRY& entry, EXENTRY& rest) {
    // The rest must begin exactly where the entry ends: an entry at 1024 lasting 1024 needs a rest
    // at 2048. The sum is made in 64 bits so it cannot overflow.
    if (IsNote(rest) || rest.elldur != int64_t(entry.elldur) + entry.actdur) return false;
    const int n = NoteCount(entry);
    rest.numNotes = int16_t(n);
    rest.flags = (rest.flags | EF_NOTE) & ~EF_RESTDEFAULT;
    for (int k = 0; k < n; ++k) {
        // Copied before the entry's own note gets its tie start, so this step does not give the
        // new chord a tie onward.
        rest.notes[k] = entry.notes[k];
        rest.notes[k].flags |= NF_TIEEND;
        entry.notes[k].flags |= NF_TIESTART;
    }
    return true;
}

} // namespace

bool JoinRests(int measure, int slot, int fromEDU, int toEDU) {
    if (!PSelRegion) return true;
    const uint16_t list = PSelRegion->start.staffList;
    EXTGF2005a* frames[FRAME_LAYERS] = {};
    const int filled = LoadFourPTGFs(list, measure, slot, frames);
    // One unloaded layer stops the whole cell before anything is changed; the frames that did load
    // are still released.
    if (std::find(std::begin(frames), std::end(frames), nullptr) != std::end(frames)) {
        FreeFourPTGFs(frames);
        return false;
    }
    bool fixed = false;
    if (filled >= 2) {
        const NoRestNoteRecords guard;
        int ref = 0;
        // The loop has no bound of its own and relies on the filled check above for a layer with
        // entries.
        while (!frames[ref] || frames[ref]->count == 0)
            ++ref;
        EXTGF2005a* reference = frames[ref];
        for (int i = 0; i < reference->count; ++i) {
            EXENTRY& rest = reference->entries[i];
            if (IsNote(rest) || rest.elldur < fromEDU || rest.elldur > toEDU) continue;
            std::array<EXENTRY*, 3> others{};
            int taking = 0;
            bool sameRest = false;
            for (int layer = ref + 1; layer < 4; ++layer) {
                EXTGF2005a* f = frames[layer];
                if (!f || f->count == 0) continue;
                EXENTRY* e = EntryAt(f, rest.elldur);
                if (!e) continue;
                others[size_t(taking++)] = e;
                sameRest = sameRest || (!IsNote(*e) && e->actdur == rest.actdur);
            }
            // With entries at this position in other layers, at least one must be a rest of equal
            // length. If none has an entry here, the rest is fixed alone. Once one matches, every
            // rest found here is fixed, even one of another length; notes are left as they are.
            if (!sameRest && taking > 0) continue;
            FixRest(rest);
            for (int k = 0; k < taking; ++k)
                if (!IsNote(*others[size_t(k)])) FixRest(*others[size_t(k)]);
            fixed = true;
        }
        // Saved while the guard is still alive, as the guard works on what saving does to the
        // fixed rests.
        if (fixed) SaveFourPTGFs(frames);
    }
    FreeFourPTGFs(frames);
    return true;
}

// 1024 with two dots gives 1024 + 512 + 256 = 1792. The loop ends early once halving reaches 0, so
// extra dots on a tiny value add nothing.
int AddDots(int value, int dots) {
    int sum = value;
    for (int d = 0, part = value / 2; d < dots && part != 0; ++d, part /= 2)
        sum += part;
    return sum;
}

// Tests each beat boundary strictly inside the note; one it merely starts or ends on does not
// count. With four beats of 1024, a 2048 note at 1024 crosses only the boundary at 2048 and
// passes, being 2048 long and on the 1024 grid. At 512 it fails there, since 512 is off that grid.
bool CanCross(int duration, int position, const EDTMeasureSpec2014& spec) {
    const int beats = spec.beats;
    const int64_t beat = spec.beatDuration;
    const int64_t end = int64_t(position) + duration;
    for (int k = 1; k < beats; ++k) {
        const int64_t boundary = k * beat;
        if (!(position < boundary && boundary < end)) continue;
        int64_t unit = beat, grid = beat / 2;
        const bool evenMeter = beats == 2 || beats == 4 || beats == 6 || beats == 8;
        // In these meters every second beat divides the measure more strongly, so crossing it
        // takes twice the length and a grid twice as coarse.
        if (evenMeter && k % 2 == 0) {
            unit = 2 * beat;
            grid = 2 * (beat / 2);
        }
        // A beat too short to halve has no grid: every position lies on it.
        if (duration < unit || (grid != 0 && position % grid != 0)) return false;
    }
    return true;
}

bool MinimizeRests(EXENTRY* entry, EXENTRY*& next, EXTGF2005a*& frame, int index, int nextIndex,
                   bool expandIntoRests, bool allowTies, bool resolveTies, const EDTMeasureSpec2014& spec) {
    bool changed = false;
    // Each merge absorbs the next entry (or silences it), so the pair is tried again until it holds.
    for (;;) {
        // Entries without length, such as grace notes, take no part, and only a note or chord can
        // absorb what follows it.
        if (!entry || !next || entry->actdur == 0 || next->actdur == 0 || !IsNote(*entry)) return changed;
        const bool nextIsNote = IsNote(*next);
        const bool tied = nextIsNote && TiedIdenticalEntries(*entry, *next);
        if (nextIsNote ? !(resolveTies && tied) : !expandIntoRests) return changed;
        const bool sameVoice = (entry->flags & EF_VOICE2) == (next->flags & EF_VOICE2);
        // A second-voice chord may also run into an identical tied chord of the first voice,
        // provided that one launches no second voice of its own.
        const bool crossVoice =
            tied && (entry->flags & EF_VOICE2) && !(next->flags & (EF_VOICE2 | EF_V2LAUNCH));
        // Written and actual duration differ inside a tuplet, so this comparison keeps tuplet
        // members out of merging.
        const bool considered = !(next->flags & EF_V2LAUNCH) && (sameVoice || crossVoice) &&
                                entry->duration == entry->actdur && next->duration == next->actdur;
        const int sum = entry->duration + next->duration;
        if (considered && IsOneValue(sum) && CanCross(sum, entry->elldur, spec)) {
            // Read now because the merge deletes or empties `next`. If that chord was tied onward,
            // the merged one must keep its tie start.
            const bool tiedOnward = nextIsNote && next->numNotes > 0 && (next->notes[0].flags & NF_TIESTART);
            if (sameVoice) {
                // Deleted first: a refused delete leaves the pair as it was.
                if (!FX_DeleteEXENTRY_PreservingEnharmonics(frame, short(nextIndex), 1)) return changed;
            } else {
                next->flags &= ~EF_NOTE;
                next->numNotes = 0;
                for (EXNOTE& n : next->notes)
                    n = EXNOTE{};
            }
            // The pointers are taken afresh from the frame, as the delete shifts the entries. A
            // quarter followed by two quarter rests at the start of 4/4 grows this way from 1024
            // to 2048, then to 3072.
            entry = &frame->entries[index];
            entry->duration = int16_t(sum);
            entry->actdur = sum;
            if (!tiedOnward)
                for (int k = 0; k < NoteCount(*entry); ++k)
                    entry->notes[k].flags &= ~NF_TIESTART;
            changed = true;
            next = nextIndex < frame->count ? &frame->entries[nextIndex] : nullptr;
            if (!next) return true;
            continue;
        }
        // Reached when the pair cannot become one value. Only a rest can still change here, since
        // TieIntoRest turns down a note.
        return (allowTies && TieIntoRest(*entry, *next)) || changed;
    }
}

bool MinimizeRests(EXTGF2005a* frame, bool expandIntoRests, bool allowTies, bool resolveTies,
                   const EDTMeasureSpec2014& spec) {
    bool changed = false;
    // The count is read again on each pass because merges shrink the frame. A rest turned into a
    // tied chord is a note by the time the loop reaches it, so it can absorb the rests after it in
    // turn.
    for (int i = 0; frame && i + 1 < frame->count; ++i) {
        int j = i + 1;
        // The second-voice entries launched here stand between this entry and its successor in the
        // first voice, so they are skipped.
        if (frame->entries[i].flags & EF_V2LAUNCH)
            while (j < frame->count && (frame->entries[j].flags & EF_VOICE2))
                ++j;
        if (j >= frame->count) continue;
        EXENTRY* next = &frame->entries[j];
        if (MinimizeRests(&frame->entries[i], next, frame, i, j, expandIntoRests, allowTies, resolveTies,
                          spec))
            changed = true;
    }
    return changed;
}

// Works on the direct neighbour, without skipping launched voices, and always lets notes expand
// into rests; the two items only govern new ties and tied chords. The last entry of a frame has
// nothing to join and reports no change.
bool MinimizeRestsStep(TMiscKernel& k, TEntryStep& step) {
    const int e = step.index;
    if (!step.frame || e + 1 >= step.frame->count) return false;
    EXENTRY* next = &step.frame->entries[e + 1];
    return MinimizeRests(&step.frame->entries[e], next, step.frame, e, e + 1, true, k.data[4].val != 0,
                         k.data[5].val != 0, k.measureSpec);
}
