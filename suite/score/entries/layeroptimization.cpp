// Layer and voice editing on loaded frames. After every insert or delete the frame's entry array
// and count are read again.
#include "layeroptimization.h"

#include "cleantgf.h"
#include "edumath.h"
#include "entryframes.h"

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

// Edits entries within and between layer frames that are already loaded: it moves entries from one
// layer to another, folds voice 2 into voice 1 and tidies layers that hold little or nothing. The
// changes are made in the frames in memory, and saving them is left to the caller. Much of the
// logic rests on one layout: a voice-2 run is a launcher followed directly by its EF_VOICE2
// entries. ClearEmptyLayersAndVoices ties the parts together, running ClearUnneededV1sV2s before
// and after TidyLayer.
constexpr uint32_t EF_VOICEBITS = EF_V2LAUNCH | EF_VOICE2;

bool IsNote(const EXENTRY& e) {
    return (e.flags & EF_NOTE) != 0;
}
bool IsPlaceholder(const EXENTRY& e) {
    return (e.flags & EF_PLACEHOLDER) != 0;
}
bool IsVoice2(const EXENTRY& e) {
    return (e.flags & EF_VOICE2) != 0;
}
bool IsLauncher(const EXENTRY& e) {
    return (e.flags & EF_V2LAUNCH) != 0;
}
int EndOf(const EXENTRY& e) {
    return e.elldur + e.actdur;
}
int Count(const EXTGF2005a& f) {
    // A null array or a negative count reads as 0, so loops bounded by this need no check of their
    // own.
    return f.entries && f.count > 0 ? f.count : 0;
}

// Deletes one entry; false when the host refused (the caller then steps on, so walks always end).
bool DeleteOne(EXTGF2005a* frame, int index) {
    return FX_DeleteEXENTRY_PreservingEnharmonics(frame, short(index), 1);
}

// Turns an entry into a placeholder rest that only holds its time.
void MakePlaceholder(EXENTRY& e) {
    // In LayerOptimization the moved copy carries the old number, so zeroing it here keeps two
    // frames from holding the same one. Position and durations stay, which keeps the timeline
    // intact.
    e.entryNumber = 0;
    e.flags = (e.flags | EF_PLACEHOLDER) & ~EF_NOTE;
    ClearAllNotes(e);
}

} // namespace

bool FX_DeleteEXENTRY_PreservingEnharmonics(EXTGF2005a* frame, short index, short count) {
    if (!frame) return false;
    const int oldCount = Count(*frame);
    struct Spelling {
        std::array<int16_t, EXENTRY_MAX_NOTES> level{}, alteration{};
    };
    std::vector<Spelling> saved(static_cast<size_t>(oldCount));
    for (int i = 0; i < oldCount; ++i)
        for (int k = 0; k < EXENTRY_MAX_NOTES; ++k) {
            // Spellings have to be read before the clean and the delete below, since they are
            // restored by old index afterwards.
            saved[size_t(i)].level[size_t(k)] = frame->entries[i].notes[k].harmLev;
            saved[size_t(i)].alteration[size_t(k)] = frame->entries[i].notes[k].harmAlt;
        }
    CleanTGF(frame, true);
    bool ok = pdk::FX_DeleteEXENTRY_PreservingEnharmonics(frame, index, count, FX_VERSION) != 0;
    // The entries actually gone, which is less than `count` when the host cut at the frame's end.
    const int now = Count(*frame);
    const int deleted = oldCount > now ? oldCount - now : 0;
    for (int i = 0; i < now; ++i) {
        // Entries behind the cut moved down. Deleting 2 of 6 entries at index 2 makes new entry 2
        // the old 4, while new entry 1 is still the old 1. If the host deleted nothing, the
        // indexes map to themselves.
        int old = i < index ? i : i + deleted;
        if (old >= oldCount) continue;
        EXENTRY& e = frame->entries[i];
        for (int k = 0; k < NoteCount(e); ++k) {
            // Level and alteration are restored as a pair, and only where the level changed;
            // otherwise the alteration stays as the calls above left it.
            if (e.notes[k].harmLev == saved[size_t(old)].level[size_t(k)]) continue;
            e.notes[k].harmLev = saved[size_t(old)].level[size_t(k)];
            e.notes[k].harmAlt = saved[size_t(old)].alteration[size_t(k)];
        }
    }
    return ok;
}

// Moves ordinary entries of b into a, in one of two ways. If placeholders of a start where b
// sounds, b's entries replace them; if nothing of a meets b, the entry of b sounding at a's end is
// appended with all that follow it. When an ordinary entry of a starts under one of b, it returns
// false with both frames unchanged.
bool LayerOptimization(EXTGF2005a& a, EXTGF2005a& b) {
    if (Count(a) == 0 || Count(b) == 0) return false;
    bool fill = false;
    for (int i = 0; i < Count(a); ++i) {
        int met = HasOrIgnoreEntry(b, a.entries[i].elldur, nullptr);
        if (met != 1) continue;
        if (!IsPlaceholder(a.entries[i])) return false;
        fill = true;
    }
    const int endA = EndOf(a.entries[Count(a) - 1]);
    // Appending needs an ordinary entry of b at a's end: with only a placeholder there nothing could
    // move, and a caller repeating while entries move would never stop.
    if (!fill && HasOrIgnoreEntry(b, endA, nullptr) != 1) return false;
    const bool append = !fill;

    for (int i = 0; i < Count(a);) {
        // Appending skips straight to the end and needs a single round, as adding n below brings i
        // to the new count.
        if (append) i = Count(a);
        if (fill && !IsPlaceholder(a.entries[i])) {
            ++i;
            continue;
        }
        const int t = i == Count(a) ? endA : int(a.entries[i].elldur);
        int j = 0;
        if (HasOrIgnoreEntry(b, t, &j) != 1) {
            ++i;
            continue;
        }
        int k = i, limit = INT_MAX;
        if (fill) {
            while (k < Count(a) && IsPlaceholder(a.entries[k]) &&
                   HasOrIgnoreEntry(b, a.entries[k].elldur, nullptr) == 1)
                ++k;
            // Read before the placeholders are deleted. The checks above ensure that entry i
            // itself qualifies, so k is at least i + 1 here.
            limit = EndOf(a.entries[k - 1]);
        }
        if (k > i) FX_DeleteEXENTRY_PreservingEnharmonics(&a, short(i), short(k - i));
        int m = j;
        // Takes entries of b until one reaches the limit. Two placeholders covering 0 to 2048
        // against entries of b ending at 512, 1024 and 2048 give n = 3, so three entries replace
        // two.
        while (m + 1 < Count(b) && EndOf(b.entries[m]) < limit)
            ++m;
        const int n = m - j + 1;
        // b is altered only after the insert has succeeded.
        if (!FX_InsertEXENTRY(&a, int16_t(i), int16_t(n), FX_VERSION)) break;
        for (int x = 0; x < n; ++x) {
            // The copy must come first, because the next step wipes the number and notes from b's
            // entry.
            a.entries[i + x] = b.entries[j + x];
            MakePlaceholder(b.entries[j + x]);
        }
        i += n;
    }
    return true;
}

bool ClearUnneededV1sV2s(EXTGF2005a* frame) {
    if (!frame) return false;
    bool changed = false;
    for (int i = 0; i < Count(*frame);) {
        EXENTRY& launcher = frame->entries[i];
        if (!IsLauncher(launcher)) {
            ++i;
            continue;
        }
        int j = i + 1;
        // Leaves j just past the run, so the voice-2 entries are i + 1 to j - 1.
        while (j < Count(*frame) && IsVoice2(frame->entries[j]))
            ++j;
        if (!IsNote(launcher)) {
            // The rest may go only if it lasts exactly until the next voice-1 entry or nothing
            // follows the run. A launching rest from 0 to 2048 with voice-2 entries at 0 and 1024
            // and the next entry at 2048 is deleted, and the two become voice 1.
            const bool fills = j == Count(*frame) || frame->entries[j].elldur == EndOf(launcher);
            if (fills && j > i + 1) {
                for (int v = i + 1; v < j; ++v)
                    frame->entries[v].flags &= ~EF_VOICE2;
                changed = true;
                // The former voice-2 entries now stand where the rest stood; look at them next.
                if (DeleteOne(frame, i)) continue;
            } else if (fills) {
                // A launcher without a run: deleting the rest would lose its time.
                launcher.flags &= ~EF_V2LAUNCH;
                changed = true;
            }
        } else {
            bool anyNote = false;
            for (int v = i + 1; v < j; ++v)
                anyNote = anyNote || IsNote(frame->entries[v]);
            if (!anyNote) {
                // Changed before the delete, after which the reference may no longer point into
                // the frame's array. The run holds only rests, so it goes and the note stays as
                // plain voice 1.
                launcher.flags &= ~EF_V2LAUNCH;
                if (j > i + 1) FX_DeleteEXENTRY_PreservingEnharmonics(frame, short(i + 1), short(j - i - 1));
                changed = true;
            }
        }
        ++i;
    }
    return changed;
}

namespace {

// The start of the first ordinary entry after index i; INT_MAX when none.
int NextOrdinaryStart(const EXTGF2005a& f, int i) {
    for (int x = i + 1; x < Count(f); ++x)
        if (!IsPlaceholder(f.entries[x])) return f.entries[x].elldur;
    return INT_MAX;
}

// Only placeholders follow entry i before toEDU.
bool OnlyPlaceholdersBefore(const EXTGF2005a& f, int i, int toEDU) {
    for (int x = i + 1; x < Count(f) && f.entries[x].elldur < toEDU; ++x)
        if (!IsPlaceholder(f.entries[x])) return false;
    return true;
}

// Step 2 on one layer; false when the tidy must stop.
bool TidyLayer(EXTGF2005a& f, int fromEDU, int toEDU, bool removeVoice2) {
    bool voice2Removed = false;
    if (removeVoice2) {
        // Checked over the whole frame before this function changes anything, so a voice-2 note
        // makes it decline with the layer untouched.
        for (int i = 0; i < Count(f); ++i)
            if (IsVoice2(f.entries[i]) && IsNote(f.entries[i])) return false;
        for (int i = 0; i < Count(f);) {
            EXENTRY& e = f.entries[i];
            if (e.flags & EF_VOICEBITS) voice2Removed = true;
            e.flags &= ~EF_V2LAUNCH;
            if (IsVoice2(e) && DeleteOne(&f, i)) continue;
            ++i;
        }
    }
    bool voice2AtEnd = false;
    for (int i = 0; i < Count(f); ++i)
        if (f.entries[i].elldur >= toEDU) {
            // Only the first entry at or past toEDU matters: if it is voice 2, the placeholders
            // leading up to it may have to stay.
            voice2AtEnd = IsVoice2(f.entries[i]);
            break;
        }
    bool allPlaceholders = true;
    for (int i = 0; i < Count(f); ++i)
        allPlaceholders = allPlaceholders && IsPlaceholder(f.entries[i]);
    if (allPlaceholders) {
        // Also reached by a frame without entries; nothing but placeholders counts as an empty
        // layer.
        f.count = 0;
        return true;
    }
    // runEnd is where the time kept so far ends. voiceBefore tells whether the last entry ahead of
    // the range belongs to a voice-2 run.
    int runEnd = 0;
    bool voiceBefore = false, leadIntoVoice2 = false;
    for (int i = 0; i < Count(f);) {
        EXENTRY* e = &f.entries[i];
        const int start = e->elldur;
        if (start < fromEDU || start >= toEDU) {
            if (start < fromEDU) voiceBefore = (e->flags & EF_VOICEBITS) != 0;
            runEnd = EndOf(*e);
            ++i;
            continue;
        }
        // A run reaching in from before fromEDU cannot be tidied here, as clearing voice bits
        // inside the range would split it.
        if (voiceBefore) return false;
        // An ordinary entry may overlap the kept time by up to 3: with runEnd at 1024, a start of
        // 1021 passes and 1020 does not.
        bool keep = !IsPlaceholder(*e) && start >= runEnd - 3;
        // Lets a placeholder stay if it continues the kept time without a gap and ends no later
        // than the next ordinary entry starts.
        if (!keep) keep = start == runEnd && EndOf(*e) <= NextOrdinaryStart(f, i);
        if (!keep && voice2AtEnd && OnlyPlaceholdersBefore(f, i, toEDU)) {
            keep = true;
            leadIntoVoice2 = true;
        }
        if (!keep) {
            if (!DeleteOne(&f, i)) ++i;
            continue;
        }
        // Voice bits are dropped unless the entries lead into voice 2 at toEDU. There, a kept
        // voice-2 entry needs a launcher, so a plain predecessor is made one.
        if (!leadIntoVoice2)
            e->flags &= ~EF_VOICEBITS;
        else if (IsVoice2(*e) && i > 0 && !(f.entries[i - 1].flags & EF_VOICEBITS))
            f.entries[i - 1].flags |= EF_V2LAUNCH;
        if (voice2Removed) e->flags &= ~EF_FREEZESTEM;
        // Holes are filled with a rest: with runEnd at 1024 and the entry at 2048, it starts at
        // 1024 and lasts 1024. The written duration is capped at 16 bits while actdur keeps the
        // full gap.
        if (start > runEnd) {
            const int gap = start - runEnd;
            if (FX_InsertEXENTRY(&f, int16_t(i), 1, FX_VERSION)) {
                EXENTRY& rest = f.entries[i];
                rest = EXENTRY{};
                rest.flags = EF_CREATED | EF_RESTDEFAULT;
                rest.elldur = runEnd;
                rest.duration = int16_t(gap > INT16_MAX ? INT16_MAX : gap);
                rest.actdur = gap;
                ++i;
                // The insert pushed the entry up by one and may have replaced the array, so the
                // pointer is fetched anew.
                e = &f.entries[i];
            }
        }
        const int played = e->actdur;
        // An entry without length counts as 1. After a grace note at 1024 runEnd is 1025, and the
        // main note at 1024 still passes the tolerance of 3 above.
        runEnd = start + (played < 1 ? 1 : played);
        ++i;
    }
    return true;
}

} // namespace

bool ClearEmptyLayersAndVoices(EXTGF2005a* (&frames)[4], int fromEDU, int toEDU, bool removeVoice2,
                               AnsiString keepLayers) {
    bool changed = false;
    // The call stands left of || so that it runs for each frame even after `changed` is true.
    for (EXTGF2005a* f : frames)
        changed = ClearUnneededV1sV2s(f) || changed;
    for (int k = 0; k < 4; ++k) {
        // Layers are named from 1 in the string: "13" keeps frames 0 and 2 from being tidied.
        const char digit[2] = {char('1' + k), 0};
        if (!frames[k] || keepLayers.Pos(AnsiString(digit)) > 0) continue;
        // A layer that declines ends the pass: later layers and the final cleanup are skipped, and
        // the result tells only whether the first cleanup changed something.
        if (!TidyLayer(*frames[k], fromEDU, toEDU, removeVoice2)) return changed;
    }
    for (EXTGF2005a* f : frames)
        ClearUnneededV1sV2s(f);
    return true;
}

bool MergeV2WhereOK(EXTGF2005a* frame) {
    if (!frame) return false;
    bool merged = false;
    for (int i = 0; i + 1 < Count(*frame); ++i) {
        EXENTRY& a = frame->entries[i];
        EXENTRY& b = frame->entries[i + 1];
        const int na = NoteCount(a), nb = NoteCount(b);
        if (!IsNote(a) || !IsNote(b) || a.elldur != b.elldur || a.actdur != b.actdur ||
            a.duration != b.duration || na + nb > EXENTRY_MAX_NOTES || !IsLauncher(a) || !IsVoice2(b))
            continue;
        // The run must consist of this one entry. Merging the first of several would take away the
        // launcher the others depend on.
        if (i + 2 < Count(*frame) && IsVoice2(frame->entries[i + 2])) continue;
        for (int k = 0; k < nb; ++k)
            a.notes[na + k] = b.notes[k];
        a.numNotes = int16_t(na + nb);
        // All edits to `a` are made before the delete, which may invalidate both references. The
        // loop then moves on to the entry behind the merged pair.
        a.flags &= ~EF_V2LAUNCH;
        ClearAllNotes(b);
        DeleteOne(frame, i + 1);
        merged = true;
    }
    return merged;
}

// Lengthens a launching note over the short voice-1 note behind its run and turns that note into
// voice 2. With a beat of 1536, a launcher at 0 lasting 1024 over two voice-2 entries of 512,
// followed by a note of 512 at 1024, becomes 1536 long with three voice-2 entries under it.
bool HandleV1V2SpecialCase(EXTGF2005a* frame, EDTMeasureSpec2014 spec) {
    const int beat = spec.beatDuration;
    // Without a beat no position can be tested against it.
    if (!frame || beat <= 0) return false;
    bool changed = false;
    for (int i = 0; i + 2 < Count(*frame); ++i) {
        EXENTRY& e = frame->entries[i];
        if (!IsNote(e) || !IsLauncher(e) || e.actdur != e.duration) continue;
        int candidate = -1, lastV2 = -1, voice2Count = 0;
        for (int x = i + 1; x < Count(*frame); ++x) {
            const EXENTRY& c = frame->entries[x];
            // Entries whose played length differs from the written one, as in tuplets, end the
            // search, because the sums below treat the two as equal.
            if (c.actdur != c.duration) break;
            if (!IsVoice2(c)) {
                candidate = x;
                break;
            }
            lastV2 = x;
            ++voice2Count;
        }
        if (candidate < 0 || voice2Count < 2 || lastV2 < i + 2) continue;
        EXENTRY& c = frame->entries[candidate];
        // The run must end together with the launcher, and the following note may be at most half
        // as long as it and must start off the beat.
        if (EndOf(frame->entries[lastV2]) != EndOf(e) || 2 * c.actdur > e.actdur || IsLauncher(c) ||
            !IsNote(c) || c.elldur % beat == 0)
            continue;
        const int n = e.duration + c.duration;
        // The sum has to fit the 16-bit duration, and a dotted result is accepted only if it fills
        // whole beats.
        if (n > INT16_MAX || (CountDots(n) > 0 && n % beat != 0)) continue;
        c.flags |= EF_VOICE2;
        e.duration = int16_t(n);
        e.actdur = n;
        changed = true;
    }
    return changed;
}

bool AnyV2PresentAtElldur(const EXTGF2005a* frame, int edu) {
    if (!frame) return false;
    for (int i = 0; i < Count(*frame); ++i) {
        const EXENTRY& e = frame->entries[i];
        // The end is exclusive: a voice-2 entry from 512 to 1024 counts at 512 but not at 1024.
        if (IsVoice2(e) && e.elldur <= edu && edu < EndOf(e)) return true;
    }
    return false;
}

bool TiedIdenticalEntries(const EXENTRY& a, const EXENTRY& b) {
    if (a.numNotes != b.numNotes || IsNote(a) != IsNote(b)) return false;
    for (int k = 0; k < NoteCount(a); ++k) {
        const EXNOTE &x = a.notes[k], &y = b.notes[k];
        // Notes are compared in stored order, and each note of `a` must start a tie; whether `b`
        // ends one is not asked. Positions and durations are not compared, so callers must check
        // that the entries are neighbours.
        if (x.harmLev != y.harmLev || x.harmAlt != y.harmAlt || !(x.flags & NF_TIESTART)) return false;
    }
    return true;
}

void LogLayer(const EXTGF2005a*) {}

void LogLayers(EXTGF2005a** frames) {
    if (!frames) return;
    // The array must hold four pointers; null and empty frames are passed over.
    for (int k = 0; k < 4; ++k)
        if (frames[k] && frames[k]->count > 0) LogLayer(frames[k]);
}
