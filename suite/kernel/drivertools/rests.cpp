// The Rests tool's branches, in their order; the first of the first three that fires ends the step.
#include "rests.h"

#include <algorithm>

#include "ansistring.h"
#include "cleantgf.h"
#include "fxcalls.h"
#include "shift.h"
#include "tmisckernel.h"

namespace {

bool On(const TMiscKernel& k, int item) {
    return k.data[item - 1].val != 0;
}

bool IsNote(const EXENTRY& e) {
    return (e.flags & EF_NOTE) != 0;
}

uint32_t FirstNoteFlags(const EXENTRY& e) {
    return e.numNotes > 0 ? e.notes[0].flags : 0;
}

bool Voice2(const EXENTRY& e) {
    return (e.flags & EF_VOICE2) != 0;
}

// Where the voice of entry `e` goes on in the frame: after the voice-2 run a voice-1 entry
// launches, else right after it.
int AfterInVoice(const EXTGF2005a& f, int e) {
    int at = e + 1;
    if (!Voice2(f.entries[e]))
        while (at < f.count && Voice2(f.entries[at]))
            ++at;
    return at;
}

// The next entry of the voice of entry `e`; -1 when none follows in the frame.
int NextInVoice(const EXTGF2005a& f, int e) {
    for (int k = e + 1; k < f.count; ++k)
        if (Voice2(f.entries[k]) == Voice2(f.entries[e])) return k;
    return -1;
}

// Whether item 8 halves this note: it is passed over for the excluded kinds of note. A grace note
// takes no time: the rest that halving it inserts would lengthen the measure by half its value.
bool Halves(const TMiscKernel& k, const TEntryStep& s) {
    const EXENTRY& e = s.Entry();
    if (e.flags & EF_GRACE) return false;
    const AnsiString& only = k.data[8].str;
    if (!only.IsEmpty()) {
        const int notated = e.duration;
        const int value = notated != 0 ? 4096 / notated : 0;
        if (StrToIntDef(only, 4) != value) return false;
    }
    if (On(k, 10) && (FirstNoteFlags(e) & NF_TIESTART)) return false;
    if (On(k, 11) && (FirstNoteFlags(e) & NF_TIEEND)) return false;
    if (On(k, 12)) {
        const int next = NextInVoice(*s.frame, s.index);
        if (next >= 0 && !IsNote(s.frame->entries[next])) return false;
    }
    return true;
}

// A rest of the note's voice with the note's (halved) durations.
EXENTRY RestLike(const EXENTRY& note) {
    EXENTRY rest{};
    rest.flags = EF_CREATED | (note.flags & EF_VOICE2);
    rest.actdur = note.actdur;
    rest.duration = note.duration;
    return rest;
}

// The rest goes first and the note keeps the second half of the time; the note is not visited again.
// The grace notes that lead into the note stay with it, after the rest. A note that launches a
// voice-2 run hands the launch to the rest, which now starts where the run does: the run moves to
// right after the rest and is visited next.
bool InsertRestBefore(TEntryStep& s) {
    const int e = s.index;
    int at = e;
    while (at > 0 && (s.frame->entries[at - 1].flags & EF_GRACE) &&
           !((s.frame->entries[at - 1].flags ^ s.frame->entries[e].flags) & EF_VOICE2))
        --at;
    if (!FX_InsertEXENTRY(s.frame, int16_t(at), 1, FX_VERSION)) return false;
    EXENTRY& note = s.frame->entries[e + 1];
    note.actdur /= 2;
    note.duration = int16_t(note.duration / 2);
    EXENTRY& rest = s.frame->entries[at];
    rest = RestLike(note);
    rest.elldur = note.elldur;
    for (int i = at + 1; i <= e + 1; ++i)
        s.frame->entries[i].elldur = rest.elldur + rest.actdur;
    s.changed = true;
    if (!(note.flags & EF_V2LAUNCH) || Voice2(note)) {
        s.index = e + 1;
        return true;
    }
    note.flags &= ~EF_V2LAUNCH;
    rest.flags |= EF_V2LAUNCH;
    s.passOver = note.entryNumber;
    const int run = AfterInVoice(*s.frame, e + 1);
    std::rotate(s.frame->entries + at + 1, s.frame->entries + e + 2, s.frame->entries + run);
    s.index = at;
    return true;
}

// Branch 3: a rest that a compound meter wants written as two halves.
bool SplitsInMeter(const TMiscKernel& k, const TEntryStep& s) {
    const EXENTRY& e = s.Entry();
    if (IsNote(e) || e.actdur != e.duration) return false;
    const int d = FX_GetMeasureDuration(0, int16_t(s.measure), FX_VERSION);
    if (d <= 0) return false;
    const int beat = k.measureSpec.beatDuration, played = e.actdur;
    return (On(k, 1) && d % 6144 == 0 && played == 4096) ||
           (On(k, 2) && (beat == 3072 || beat == 1024) && d % 3072 == 0 && played == 2048) ||
           (On(k, 3) && (beat == 1536 || beat == 512) && d % 1536 == 0 && played == 1024);
}

} // namespace

bool InsertRestAfter(TEntryStep& s) {
    const int e = s.index;
    const int at = AfterInVoice(*s.frame, e);
    if (!FX_InsertEXENTRY(s.frame, int16_t(at), 1, FX_VERSION)) return false;
    EXENTRY& first = s.frame->entries[e];
    first.actdur /= 2;
    first.duration = int16_t(first.duration / 2);
    EXENTRY& rest = s.frame->entries[at];
    rest = RestLike(first);
    rest.elldur = first.elldur + first.actdur;
    s.changed = true;
    return true;
}

bool RestsEntry(TMiscKernel& k, TEntryStep& s, const TMinimizeRests& minimize) {
    // The note a rest was put before, come again behind the voice-2 run it launched.
    if (s.passOver != 0 && s.Entry().entryNumber == s.passOver) return true;
    if (On(k, 4) && minimize && minimize(s)) {
        s.changed = true;
        if (On(k, 7)) s.reduce = true;
        return true;
    }
    if (On(k, 8) && IsNote(s.Entry()) && Halves(k, s)) {
        if (On(k, 13) ? InsertRestBefore(s) : InsertRestAfter(s)) return true;
    }
    if (SplitsInMeter(k, s) && InsertRestAfter(s)) return true;
    EXENTRY& e = s.Entry();
    const bool alone = s.frame->count == 1 && !IsNote(e);
    const bool wanted =
        (e.duration == 8192 && On(k, 15)) || (e.duration != 4096 && e.duration != 8192 && On(k, 16));
    int offset = 0;
    if (On(k, 14) && alone && wanted &&
        WholeMeasureOffset(k.systems, s.measure, k.measureSpec.width, offset)) {
        e.posi = int16_t(offset);
        s.changed = true;
    }
    return false;
}
