// The Rests tool's branches, in their order; the first of the first three that fires ends the step.
#include "rests.h"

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
    if (On(k, 12) && s.index + 1 < s.frame->count && !IsNote(s.frame->entries[s.index + 1])) return false;
    return true;
}

// The rest goes first and the note keeps the second half of the time; the note is not visited again.
// The grace notes that lead into the note stay with it, after the rest.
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
    rest = EXENTRY{};
    rest.flags = EF_CREATED;
    rest.elldur = note.elldur;
    rest.actdur = note.actdur;
    rest.duration = note.duration;
    for (int i = at + 1; i <= e + 1; ++i)
        s.frame->entries[i].elldur = rest.elldur + rest.actdur;
    ++s.index;
    s.changed = true;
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
    if (!FX_InsertEXENTRY(s.frame, int16_t(e + 1), 1, FX_VERSION)) return false;
    EXENTRY& first = s.frame->entries[e];
    first.actdur /= 2;
    first.duration = int16_t(first.duration / 2);
    EXENTRY& rest = s.frame->entries[e + 1];
    rest = EXENTRY{};
    rest.flags = EF_CREATED;
    rest.elldur = first.elldur + first.actdur;
    rest.actdur = first.actdur;
    rest.duration = first.duration;
    s.changed = true;
    return true;
}

bool RestsEntry(TMiscKernel& k, TEntryStep& s, const TMinimizeRests& minimize) {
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
