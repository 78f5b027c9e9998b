// Glissandi as pitch-bend ramps; trills and tremolos as playback notes in a free layer.
#include "glisstrill.h"

#include <algorithm>
#include <cstdlib>

#include "entryframes.h"
#include "hostyear.h"
#include "fxgeneric.h"
#include "layeroptimization.h"
#include "midiexpression.h"
#include "mvmsgs.h"
#include "notetokey.h"
#include "padrests.h"
#include "cleantgf.h"
#include "fxcalls.h"
#include "smartshape.h"
#include "staffpositions.h"
#include "tmisckernel.h"
#include "tninfo.h"
#include "tperfdata.h"

namespace {

// Turns a glissando, trill or tremolo into playback data. PlayGlissTrill fills one Effect, whose
// Run works out the time span, the end key, the note step and the count; then Bends writes a
// pitch-bend ramp, or Notes silences the written note and puts playback notes into a layer with
// room, measure by measure. AddNoteToTGF inserts these notes and corrects their pitch against the
// note before. The kernel carries state from one effect to the next: the user's answer about
// overwriting and the layers this run has already written.
constexpr int kTrillLine = 14;
constexpr uint32_t kPlaybackNote = 0x00200000; // note flag of every note the playback tools add
constexpr int kSilencedKey = -126, kSilencedVelocity = -127, kSilencedStart = -7;
constexpr int kMaxPitchTries = 12; // an interval that can never be met must not hold the run

// Options count from 1, so Option(o, 15) reads o[14]; the text o[17].str, read directly elsewhere,
// is option 18.
int Option(const TData* o, int k) {
    return o[k - 1].val;
}
int Sign(int v) {
    return (v > 0) - (v < 0);
}
int Midi(const EXNOTE& n, int key) {
    return FX_NoteToMidi(&n, key, FX_VERSION);
}
int MeasureLength(int staff, int measure) {
    return FX_GetMeasureDuration(int16_t(staff), int16_t(measure), FX_VERSION);
}
int EndOf(const EXENTRY& e) {
    return e.elldur + e.actdur;
}
// The interval text as a number of semitones; fallback when it holds none.
int IntervalOf(const AnsiString& text, int fallback) {
    return text.IsEmpty() ? fallback : int(StrToIntDef(text, fallback));
}

// Either mark is enough. AddNoteToTGF sets EF2_PLAYBACK on what it adds, and EF_PLACEHOLDER as
// well when the note is hidden.
bool IsPlaybackEntry(const EXENTRY& e) {
    return (e.flags & EF_PLACEHOLDER) || (e.flags2 & EF2_PLAYBACK);
}

void DeleteFrom(EXTGF2005a* frame, int first) {
    if (frame && first < frame->count)
        FX_DeleteEXENTRY_PreservingEnharmonics(frame, short(first), short(frame->count - first));
}

// Where the layer's music ends for the search of a free layer: its last note's end, or its first
// entry's when it holds only rests.
int LayerEnd(const EXTGF2005a* frame) {
    if (!frame || frame->count == 0) return 0;
    // Rests after the last note count as free room: a note from 0 to 1024 with rests up to 4096
    // gives 1024, so an effect may start there.
    for (int i = frame->count - 1; i >= 0; --i)
        if (frame->entries[i].flags & EF_NOTE) return EndOf(frame->entries[i]);
    return EndOf(frame->entries[0]);
}

void SetLayerPlaybackOnce(TMiscKernel& k) {
    if (k.layerPlaybackSet || HostYear < 2002) return;
    k.layerPlaybackSet = true;
    for (int layer = 0; layer < FRAME_LAYERS; ++layer) {
        EDTLayerPrefs prefs;
        if (!fx_loadglobal(TAG_LAYERPREFS, layer, &prefs, sizeof prefs)) continue;
        if (prefs.flags & LP_PLAYBACK) continue;
        prefs.flags |= LP_PLAYBACK;
        fx_saveglobal(TAG_LAYERPREFS, layer, &prefs, sizeof prefs);
    }
}

// The rests go behind the last entry, so `length` is the gap still to fill, not the length of the
// measure.
void PadFrame(EXTGF2005a* frame, int length) {
    if (frame && length > 0) PadRests(frame, length, frame->count, 1, 0, 8192, true, 1024, false, 0);
}

// PlayGlissTrill fills the members from `k` to `sourceLayer` by position, so their order must
// match its list. `entry` refers to the caller's entry and changes with it, while `endEntry` is a
// copy that Run may move.
struct Effect {
    TMiscKernel& k;
    EXENTRY& entry;
    EXENTRY endEntry;
    int startMeasure, endMeasure, staff, endStaff, noteIndex, endNoteIndex;
    TData* o;
    bool trill;
    TSmartShape* shape;
    bool tremolo;
    // A value other than 0 fixes the note step and drops the delay.
    int stepOverride;
    // The chords to copy for main and auxiliary notes; with null the note is built from the
    // written one instead.
    EXENTRY* mainSource;
    EXENTRY* auxSource;
    // Counted from 0, unlike the layer in option 20.
    int sourceLayer;

    int slot = 0, startKeySig = 0, startKey = 0, endKey = 0;
    int total = 0, endPos = 0, delay = 0, step = 1, count = 0;
    bool fingered = false;

    bool Run();
    bool Bends();
    bool Notes();
    void CleanOldBends();
};

// True also covers the cases where there is nothing to play; false comes from Notes alone, when it
// had to stop.
bool Effect::Run() {
    if (noteIndex < 0 || noteIndex >= EXENTRY_MAX_NOTES || endNoteIndex < 0 ||
        endNoteIndex >= EXENTRY_MAX_NOTES)
        return true;
    slot = FX_InstToSlot(int16_t(staff), 0, FX_VERSION);
    startKeySig = FX_GetKeySig(int16_t(startMeasure), int16_t(staff), 1, nullptr, FX_VERSION);
    const int endKeySig = FX_GetKeySig(int16_t(endMeasure), int16_t(endStaff), 1, nullptr, FX_VERSION);
    startKey = Midi(entry.notes[noteIndex], startKeySig);
    endKey = Midi(endEntry.notes[endNoteIndex], endKeySig);

    const bool entryShape = shape && shape->EntryBased();
    // Both ends on one entry leave no distance between them, so the effect is given the duration
    // of that entry.
    const bool sameSpot =
        (!shape || entryShape) && entry.elldur == endEntry.elldur && startMeasure == endMeasure;
    if (sameSpot) endEntry.elldur = EndOf(entry);

    // Positions count from the bar line, so this can be negative until the measures between are
    // added: from 3072 to 1024 in the next measure, with measures of 4096, it is -2048 + 4096 =
    // 2048.
    long long span = endEntry.elldur - entry.elldur;
    endPos = endEntry.elldur;
    // A shape that ends past the first quarter of the end entry includes that entry: at 1024 with
    // a duration of 1024, an end position above 1280 does so.
    if (shape && !entryShape && int64_t(shape->EndPosition()) > endEntry.elldur + endEntry.actdur / 4) {
        span += endEntry.actdur;
        endPos = EndOf(endEntry);
    }
    for (int m = startMeasure; m < endMeasure; ++m)
        span += MeasureLength(0, m);
    if (span < 1) {
        span = entry.actdur;
        endPos = entry.elldur + entry.actdur;
    }
    if (span < 1) return true;
    // The cap keeps the sum within an int before it is narrowed.
    total = int(std::min<long long>(span, 0x3FFFFFFF));

    if (shape && !sameSpot && entryShape) {
        // The height of the drawn end counts one semitone per 7 units, and matters only if it
        // changes the direction. From key 60 to 60 with EndY 14, the end becomes 62; from 60 to 64
        // it stays 64.
        const int alt = endKey + shape->EndY() / 7;
        if (Sign(alt - startKey) != Sign(endKey - startKey)) endKey = alt;
    } else if (shape && shape->Type() != kTrillLine) {
        const int dy = shape->EndY() - shape->StartY();
        if (!sameSpot && std::abs(dy) < 3) return true; // a flat line
        // The end note's pitch holds while it lies in the direction the line is drawn. Otherwise
        // the slope decides: dy 35 means 5 semitones above the start.
        const bool keep = !sameSpot && (endEntry.flags & EF_NOTE) && Sign(endKey - startKey) == Sign(dy);
        if (!keep) endKey = startKey + dy / 7;
    }

    // This needs the final `endPos`, and stands before the exits below, so old bends go even when
    // no new effect fits.
    if (!trill) CleanOldBends();
    // An interval of 0 repeats the written note, which is a tremolo. The fallback 1 keeps a text
    // without a number from counting as 0.
    if (!tremolo && trill && !o[17].str.IsEmpty() && IntervalOf(o[17].str, 1) == 0) tremolo = true;

    // The delay is a percentage of the span and lengthens the first note or bend step; the product
    // is formed in long long, as it can exceed an int.
    delay = stepOverride ? 0 : int((long long)(trill ? Option(o, 15) : Option(o, 2)) * total / 100);
    fingered = Option(o, 3) != 0 && !trill;
    int steps = 0;
    if (fingered) {
        // Option 4 is the number of notes per octave: 7 semitones at 12 give 7 notes, at 7 they
        // give 49 / 12 = 4.
        steps = std::abs(endKey - startKey) * Option(o, 4) / 12;
        if (steps < 1) return true;
    }
    const int rest = total - delay;
    if (stepOverride)
        step = stepOverride;
    else if (trill) {
        step = std::max(1, 1024 / std::max(1, Option(o, 14)));
        // the other parity of trill notes than the start note asks for
        while (step > 1 && (rest / step) % 2 == Option(o, 16))
            --step;
    } else if (fingered)
        step = rest / steps;
    else
        step = 1024 / std::max(1, Option(o, 7));
    // More notes than time units make the divisions above give 0, and the next line divides by
    // `step`.
    step = std::max(1, step);
    count = rest / step;
    if (count < 1) return true;
    return (!tremolo && !trill && !fingered) ? Bends() : Notes();
}

// Clears the bends from the start entry to `endPos`, taking the measures between as a whole, so
// that a repeated run does not add a second ramp to the first.
void Effect::CleanOldBends() {
    const bool one = startMeasure == endMeasure;
    CleanBends(endMeasure, staff, one ? entry.elldur : 0, endPos, kMidiPitchBend, 0);
    for (int m = startMeasure + 1; m < endMeasure; ++m)
        CleanBends(m, staff, 0, 0x7FFFFFFF, kMidiPitchBend, 0);
    if (!one) CleanBends(startMeasure, staff, entry.elldur, 0x7FFFFFFF, kMidiPitchBend, 0);
}

bool Effect::Bends() {
    const int range = std::max(1, Option(o, 5));
    // The bend reaches 8192 at `range` semitones: 7 semitones with a range of 12 give 4778. An
    // interval wider than the range is cut to the limit, so the ramp then stops short of the end
    // key.
    const int bendMax = std::clamp((endKey - startKey) * 8192 / range, -8192, 8191);
    int pos = entry.elldur, m = startMeasure;
    // The ramp stays inside the effect: an end at the bar line must not spill into the next measure.
    for (int i = 0; i <= count && m <= endMeasure && (m < endMeasure || pos < endPos);) {
        AddPitchBend(staff, m, pos, int((long long)bendMax * i / count) + kBendCentre);
        k.playbackWritten = true;
        // In MIDI, controllers 101 and 100 at 0 select the bend range and controller 6 sets it, so
        // the three need rising positions to arrive in this order.
        if (i == 0 && Option(o, 6)) {
            AddMidiExpression(staff, m, pos + 3, kMidiControl, 101, 0);
            AddMidiExpression(staff, m, pos + 5, kMidiControl, 100, 0);
            AddMidiExpression(staff, m, pos + 7, kMidiControl, 6, range);
        }
        pos += step + (i == 0 ? delay : 0);
        ++i;
        const int length = MeasureLength(staff, m);
        if (length < 1) break;
        if (pos >= length) {
            pos -= length;
            // The measure is sorted once, when the ramp leaves it; the end measure follows after
            // the loop.
            SortBends(m, staff);
            ++m;
        }
    }
    // Back to the centre, or the notes after the effect would sound bent.
    AddPitchBend(staff, endMeasure, endPos, kBendCentre);
    SortBends(endMeasure, staff);
    return true;
}

bool Effect::Notes() {
    EXTGF2005a* frames[FRAME_LAYERS] = {};
    LoadLayers(0, startMeasure, slot, frames, AnsiString());
    const int preferred = (Option(o, 20) < 1 || Option(o, 20) > 4) ? 4 : Option(o, 20);
    int L = preferred - 1;
    int pos = entry.elldur, m = startMeasure;
    // For the preferred layer the end of the last entry counts, rests included. If that lies after
    // the start, the search below looks again and ignores rests at the end.
    int lastEnd = frames[L] && frames[L]->count ? EndOf(frames[L]->entries[frames[L]->count - 1]) : 0;

    if (lastEnd > pos) {
        L = -1;
        // The search goes from the highest layer down and takes the first one whose music ends by
        // the start of the effect.
        for (int layer = FRAME_LAYERS - 1; layer >= 0; --layer) {
            EXTGF2005a* f = frames[layer];
            int end = 0;
            if (f && f->count) {
                const bool earlier = std::all_of(f->entries, f->entries + f->count, IsPlaybackEntry);
                // A layer holding nothing but playback entries is emptied once the user has agreed
                // to overwriting, unless this run wrote it: those notes belong to an earlier
                // effect of the same run.
                if (k.asked && k.askedAnswer && earlier && !k.clearedLayers.count({staff, m, layer})) {
                    DeleteFrom(f, 0);
                } else
                    end = LayerEnd(f);
            }
            if (end <= pos) {
                L = layer;
                lastEnd = end;
                break;
            }
        }
        // The preferred layer is occupied. The user is asked once, with the alternative layer
        // named if there is one, and the answer then holds for later effects. There is no question
        // if the preferred layer is the source's own or was written by this run.
        if (L != preferred - 1 && sourceLayer != preferred - 1 &&
            !k.clearedLayers.count({staff, m, preferred - 1})) {
            if (!k.asked) {
                int answer = 0;
                const bool yes = L >= 0 ? AQuestion(nullptr, 21, 0, preferred, false, true, &answer, L + 1)
                                        : AQuestion(nullptr, 22, 0, preferred, false, true, &answer, 0);
                k.asked = true;
                k.askedAnswer = yes;
            }
            if (k.askedAnswer) {
                L = preferred - 1;
                DeleteFrom(frames[L], 0);
                lastEnd = 0;
            }
        }
    }
    if (L < 0 || !frames[L]) {
        _AlertMessage(0, AnsiString("No more empty layers. Operation canceled."),
                      AnsiString("Abbruch: keine freien Ebenen mehr."), 0, 0);
        FreeFourPTGFs(frames);
        return false;
    }
    EXTGF2005a* frame = frames[L];
    // Entries from `lastEnd` on are the rests the search ignored; they must go, or the new notes
    // would stand on top of them.
    int keep = 0;
    while (keep < frame->count && frame->entries[keep].elldur < lastEnd)
        ++keep;
    DeleteFrom(frame, keep);
    k.clearedLayers.insert({staff, m, L});
    k.playLayers |= 1u << L;

    // Silence the written note.
    TPerfData perf;
    perf.Load(entry);
    // Only the one chord note that carries the effect is silenced; the other notes keep their
    // playback.
    if (size_t(noteIndex) < perf.data.size()) {
        SetPerfWord(perf.data[size_t(noteIndex)], 8, kSilencedVelocity);
        SetPerfWord(perf.data[size_t(noteIndex)], 6, kSilencedKey);
        SetPerfWord(perf.data[size_t(noteIndex)], 4, kSilencedStart);
        perf.Save(entry);
    }
    entry.flags |= EF_PERFDATA;
    if (shape) {
        const bool byNumber = shape->EntryBased();
        FindEntry(0, slot, startMeasure, byNumber ? int(entry.entryNumber) : int(shape->StartPosition()),
                  entry, nullptr, nullptr, true, nullptr, staff, startKeySig, nullptr, byNumber ? 0 : 1,
                  false, 0);
    }

    // Notes are built as the start measure's key stores them and each is written as the key of the
    // measure it goes into stores it: an effect over a key change keeps its pitches.
    const EXNOTE written = entry.notes[noteIndex];
    const int writtenKey = StoredKey(staff, startMeasure);
    EXNOTE endNote = endEntry.notes[endNoteIndex];
    // Both ends must be levels of the same key before the fingered glissando divides the distance
    // between them.
    NoteToKey(endNote, StoredKey(endStaff, endMeasure), writtenKey);
    // The first playback note of a note tied from before becomes a rest later, through
    // `tiedIndex`, so the held note is not struck again; a tremolo keeps it.
    const bool tiedIn = (written.flags & NF_TIEEND) && !tremolo;
    const bool upperBelow = IntervalOf(o[17].str, 0) < 0;
    // AddNoteToTGF finds its place by an entry that ends at the position, so the gap has to be
    // filled with rests first.
    if (pos > lastEnd) PadFrame(frame, pos - lastEnd);

    // The key the measure written into shows, and the one it stores its notes against.
    int key = startKeySig, stored = writtenKey, keyMeasure = m;
    // The sources stand in the start measure; their chords are copied as the key of the measure
    // written into stores them.
    EXENTRY sourceHere{};
    auto sourceIn = [&](EXENTRY* from, int to) -> EXENTRY* {
        if (!from) return nullptr;
        sourceHere = *from;
        EntryToKey(sourceHere, writtenKey, to);
        return &sourceHere;
    };
    EXENTRY lastAdded{};
    bool haveLast = false, firstMain = true;
    int tiedIndex = -1;
    bool result = true;
    for (int i = 0; i < count && (m < endMeasure || pos < endPos);) {
        if (m != keyMeasure) {
            key = FX_GetKeySig(int16_t(m), int16_t(staff), 1, nullptr, FX_VERSION);
            stored = StoredKey(staff, m);
            keyMeasure = m;
        }
        const int dur = step + (i == 0 ? delay : 0);
        // With an upward interval and option 16 at 0, even i are main notes. Option 16 at 1 or a
        // negative interval swaps the two, and both together swap them back.
        const bool main = tremolo || (trill ? i % 2 == (Option(o, 16) + int(upperBelow)) % 2 : i == 0);
        EXNOTE note{};
        note.harmLev = written.harmLev;
        note.harmAlt = main ? written.harmAlt : 0;
        note.flags = NF_CREATED;
        int direction = 0;
        if (tremolo)
            direction = 0;
        else if (trill) {
            if (!main) {
                // The auxiliary note starts as the neighbouring level without alteration;
                // AddNoteToTGF then alters it until the interval fits.
                note.harmLev = int16_t(written.harmLev + (upperBelow ? -1 : 1));
                direction = 1;
            } else
                direction = firstMain ? 0 : -1;
            if (main) firstMain = false;
        } else if (fingered) {
            // Several notes can fall on one level: 7 levels over 14 notes give 0, 0, 1, 1 and so
            // on. The direction then makes AddNoteToTGF alter the second one, so the line keeps
            // moving.
            note.harmLev = int16_t(written.harmLev + (endNote.harmLev - written.harmLev) * i / count);
            direction = i == 0 ? 0 : Sign(endKey - startKey);
        }
        const int length = MeasureLength(staff, m);
        if (length < 1) break;
        NoteToKey(note, writtenKey, stored);
        // A note that crosses the bar line is cut here; the rest of it follows in the next
        // measure, tied to this part.
        const int len = std::min(dur, length - pos);
        EXENTRY* previous = i == 0 ? &entry : (haveLast ? &lastAdded : nullptr);
        EXENTRY* const chord = main ? mainSource : auxSource;
        EXENTRY* source = sourceIn(chord, stored);
        const int at = AddNoteToTGF(frame, pos, len, note, key, direction, Option(o, 19) != 0, false,
                                    trill ? o[17].str : AnsiString(), previous, source, len < dur ? 1 : 0);
        k.playbackWritten = true;
        // A copy, because the frame the entry stands in is saved and freed at the bar line.
        lastAdded = frame->entries[at];
        haveLast = true;
        SetLayerPlaybackOnce(k);
        if (i == 0 && tiedIn) tiedIndex = at;
        pos += dur;
        ++i;
        if (pos < length) continue;
        if (tiedIndex >= 0) MakeEntryRest(frame->entries[tiedIndex]);
        tiedIndex = -1;
        pos -= length;
        // Go on into the next measure only for a tied remainder or notes still to come there.
        if (pos == 0 && (i >= count || m >= endMeasure)) {
            // Marks a measure filled exactly to its end: the code after the loop then adds no
            // rests but still saves the frame.
            m = -1;
            break;
        }
        FX_SaveTGF(frame, FX_VERSION);
        FreeFourPTGFs(frames);
        ++m;
        frame = frames[L] = FX_LoadTGF(0, int16_t(slot), int16_t(m), int16_t(L), 1, FX_VERSION);
        if (!frame) break; // the document ends here: the effect ends with what it wrote
        if (frame->count) {
            // A refusal given earlier does not settle this: the effect has already begun, so the
            // user is asked again. Another no ends it here, and the measures saved before stay as
            // they are.
            if (!(k.asked && k.askedAnswer)) {
                if (!AQuestion(nullptr, 22, 0, preferred, false, false, nullptr, 0)) {
                    FreeFourPTGFs(frames);
                    return false;
                }
                k.asked = true;
                k.askedAnswer = true;
            }
            DeleteFrom(frame, 0);
            FX_SaveTGF(frame, FX_VERSION);
        }
        // This run wrote into this measure's layer too: a later effect starting here must keep these
        // notes, not take them for playback notes of an earlier run and delete them.
        k.clearedLayers.insert({staff, m, L});
        const int next = StoredKey(staff, m);
        // The last note serves as `previous` for the next one, so it must be stored in the new
        // measure's key too. `stored` still holds the old key here and changes at the head of the
        // loop.
        EntryToKey(lastAdded, stored, next);
        source = sourceIn(chord, next);
        if (pos > 0) {
            // The same note goes on, tied from the part before the bar line only.
            EXNOTE same = lastAdded.notes[0];
            same.flags &= ~(NF_TIESTART | NF_TIEEND);
            // Direction 0 leaves the pitch alone, so `key`, still that of the measure before, is
            // not used in this call.
            const int r = AddNoteToTGF(frame, 0, pos, same, key, 0, Option(o, 19) != 0, false, AnsiString(),
                                       &lastAdded, source, -1);
            lastAdded = frame->entries[r];
        }
    }
    if (frame) {
        // Reached when the effect ended before the first bar line, where the loop would have done
        // this.
        if (tiedIndex >= 0) MakeEntryRest(frame->entries[tiedIndex]);
        if (m > 0) {
            const int length = MeasureLength(staff, m);
            if (pos > 0 && pos < length) PadFrame(frame, length - pos);
        }
        FX_SaveTGF(frame, FX_VERSION);
    }
    FreeFourPTGFs(frames);
    return result;
}

} // namespace

bool PlayGlissTrill(TMiscKernel& kernel, EXENTRY& entry, EXENTRY endEntry, int startMeasure, int endMeasure,
                    int staff, int endStaff, int noteIndex, int endNoteIndex, TData options[kOptionValues],
                    bool trill, TSmartShape* shape, bool tremolo, int stepOverride, EXENTRY* mainSource,
                    EXENTRY* auxSource, int sourceLayer) {
    Effect effect{kernel,   entry,        endEntry,     startMeasure, endMeasure, staff,
                  endStaff, noteIndex,    endNoteIndex, options,      trill,      shape,
                  tremolo,  stepOverride, mainSource,   auxSource,    sourceLayer};
    return effect.Run();
}

int AddNoteToTGF(EXTGF2005a* frame, int position, int duration, const EXNOTE& note, int key, int direction,
                 bool hidden, bool rest, AnsiString interval, EXENTRY* previous, EXENTRY* source, int tie) {
    int n = IntervalOf(interval, 1);
    // The sign moves from the text into the direction: with "-2" the auxiliary note is sought
    // below the previous one, and the main note above it.
    if (n < 0) {
        direction = -direction;
        interval.Delete(1, 1);
    }
    int index = 0;
    // The last entry that ends at the position decides, so the new one goes behind it; with no
    // match it goes to the front.
    for (int i = 0; i < frame->count; ++i)
        if (EndOf(frame->entries[i]) == position) index = i + 1;
    if (!FX_InsertEXENTRY(frame, int16_t(index), 1, FX_VERSION)) return std::max(0, frame->count - 1);
    // The entry before the insertion point is not moved by the insertion, so its index still
    // holds.
    if (!previous && index > 0) previous = &frame->entries[index - 1];
    EXENTRY& e = frame->entries[index];
    const uint32_t tieFlag = tie == 1 ? NF_TIESTART : tie == -1 ? NF_TIEEND : 0;
    e = EXENTRY{};
    e.notes[0] = note;
    e.notes[0].flags |= tieFlag | kPlaybackNote;
    e.duration = int16_t(duration);
    e.flags = EF_CREATED | (rest ? 0 : EF_NOTE) | (hidden ? EF_PLACEHOLDER : 0);
    e.flags2 = EF2_PLAYBACK;
    e.numNotes = rest ? 0 : 1;
    e.elldur = position;
    e.actdur = duration;
    if (!source) {
        if (!rest && direction != 0 && previous && (previous->flags & EF_NOTE) && previous->numNotes > 0) {
            const EXNOTE built = e.notes[0];
            int stepping = direction;
            bool wrong = true;
            // Every turn compares with the previous note and shifts the alteration by one. For C
            // to D with interval 1 the distance is 2, too wide, so the step turns downward, D
            // becomes Db, and the next turn finds it right.
            for (int tries = 0; wrong && tries < kMaxPitchTries; ++tries) {
                const int k1 = Midi(e.notes[0], key), k0 = Midi(previous->notes[0], key);
                wrong = Sign(k1 - k0) != direction;
                if (!interval.IsEmpty() && std::abs(k1 - k0) != std::abs(n)) {
                    wrong = true;
                    if (std::abs(k1 - k0) > std::abs(n)) stepping = -direction;
                }
                if (wrong) {
                    e.notes[0].harmAlt = int16_t(e.notes[0].harmAlt + stepping);
                    NormalizeNote(e.notes[0], key, key, false, nullptr);
                }
            }
            // If no try was right, the note as it was built is better than one altered several
            // times in vain.
            if (wrong) e.notes[0] = built;
        }
    } else {
        e.numNotes = source->numNotes;
        std::copy(source->notes, source->notes + EXENTRY_MAX_NOTES, e.notes);
        // The source decides between note and rest, so a copied rest stays a rest; `note` and
        // `direction` have no effect on this path.
        e.flags = (e.flags & ~EF_NOTE) | (source->flags & EF_NOTE);
        for (EXNOTE& x : e.notes) {
            // Ties of the written chord point to its own neighbours, which the copy does not have.
            x.flags &= ~(NF_TIESTART | NF_TIEEND);
            if (hidden) x.flags |= kPlaybackNote | tieFlag;
        }
        e.flags2 |= EF2_PLAYBACK;
    }
    return index;
}

// Position and duration stay as they are, so the entry still fills its time in the layer.
void MakeEntryRest(EXENTRY& entry) {
    entry.flags &= ~EF_NOTE;
    ClearAllNotes(entry);
}
