// Measured two-note tremolos made, modified and removed.
#include "tremolo.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "cleantgf.h"
#include "commandglobals.h"
#include "edumath.h"
#include "hostyear.h"
#include "fxgeneric.h"
#include "fxcalls.h"
#include "fxrecords.h"
#include "glisstrill.h"
#include "notehasacci.h"
#include "notemodifications.h"
#include "pdk_records_notation.h"
#include "restsjoining.h"
#include "tmisckernel.h"
#include "tperfdata.h"

namespace {

// Turns two neighbouring entries into a measured tremolo, alters an existing one or takes it away.
// The pair is rewritten in a short beamed value under a tuplet that keeps its full time, and that
// tuplet is also how a later run recognises the tremolo and recovers the entered value. Beam,
// notehead and stem records then shape its look, and playback notes come last if wanted. Records
// are written at once, while durations and flags change in the entries passed in.
constexpr EXTAG kTuplet = MAKETAG('E', '\x03', 'T', 'P');
constexpr EXTAG kDownExtension = MAKETAG('e', 'd', 'D', 'E');
constexpr EXTAG kUpExtension = MAKETAG('e', 'd', 'U', 'E');
constexpr EXTAG kBeamLow = MAKETAG('e', 'd', 'B', 'L');
constexpr EXTAG kBeamHigh = MAKETAG('e', 'd', 'B', 'H');
constexpr EXTAG kStemLength = MAKETAG('e', 'd', 'S', 't');
constexpr EXTAG kOther41 = MAKETAG('o', 't', '4', '1');

#pragma pack(push, 1)
struct BeamExtension {
    int16_t left = 0, right = 0;
    uint8_t zero[4] = {};
    int16_t mask = 0;
};
struct Words5 {
    int16_t w[5] = {};
};
struct Words6 {
    int16_t w[6] = {};
};
#pragma pack(pop)
// These structs are written to the records as raw bytes with their own size, so a changed member
// would change the stored layout.
static_assert(sizeof(BeamExtension) == 10);
static_assert(sizeof(Words5) == 10);
static_assert(sizeof(Words6) == 12);

// x / 2^n with shifts too far for the type giving 0.
int Shifted(int x, int n) {
    // A negative shift leaves x as it is; 31 or more is answered without shifting, which the
    // language does not define from the type's width on.
    return n < 0 ? x : n >= 31 ? 0 : x >> n;
}

int Log2Of(int ratio) {
    // A ratio below 1 counts as 0: for a value of 2048, 1024 / 2048 is 0 and gives no beams.
    return ratio >= 1 ? IntLog2(ratio) : 0;
}

// Recovers the value a note had before the tremolo: 128 under 2 x 128 in the time of 2 x 1024
// gives 1024. It multiplies first, in 64 bits, to avoid overflow and early rounding. Zero means no
// usable ratio, which the caller refuses.
int64_t DeTupleted(int duration, const EDTTuplet2005& t) {
    if (t.symbolicNum == 0 || t.symbolicDur == 0) return 0;
    return int64_t(duration) * t.refDur * t.refNum / t.symbolicNum / t.symbolicDur;
}

int Entry(const EXENTRY& e) {
    return int(e.entryNumber);
}

// The tuplet and beam records hang on the first entry, the stem and notehead records on both.
// Records are removed by kind, whether or not a tremolo put them there.
void DeleteRecords(const EXENTRY& e1, const EXENTRY& e2, short tupletInci) {
    fx_deleteentrydetail(kTuplet, Entry(e1), tupletInci);
    for (const EXENTRY* e : {&e1, &e2}) {
        fx_deleteentrydetail(TAG_STEMUP, Entry(*e), 0);
        fx_deleteentrydetail(TAG_STEMDOWN, Entry(*e), 0);
        for (int n = 0; n < NoteCount(*e); ++n) {
            EDTNoteheadMods2012 rec;
            short inci = 0;
            if (fx_loadnoteheadmod(Entry(*e), short(e->notes[n].noteID), rec, inci, TAG_NOTEHEADMODS))
                fx_deleteentrydetail(TAG_NOTEHEADMODS, Entry(*e), inci);
        }
        fx_deleteentrydetail(kStemLength, Entry(*e), 0);
    }
    fx_deleteentrydetail(kDownExtension, Entry(e1), 0);
    fx_deleteentrydetail(kUpExtension, Entry(e1), 0);
    // The host closes the gap a deleted inci leaves: the later one goes first.
    for (int inci = 1; inci >= 0; --inci) {
        fx_deleteentrydetail(kBeamLow, Entry(e1), inci);
        fx_deleteentrydetail(kBeamHigh, Entry(e1), inci);
    }
}

// Chooses the head for the pair's full time, twice the base: two quarters show half-note heads,
// two halves whole-note heads. Dots do not matter, as 3072 still falls in the 2048 range.
int NoteheadFor(int base) {
    const bool smufl = GUsingStandardMusicFontLayout;
    if (base >= 4096) return smufl ? 0xE0A0 : 0xF057;
    if (base >= 2048) return smufl ? 0xE0A2 : 0xF077;
    return smufl ? 0xE0A3 : 0xF0FA;
}

void SetNoteheads(EXENTRY& e, int base) {
    for (int n = 0; n < NoteCount(e); ++n) {
        const uint16_t id = e.notes[n].noteID;
        EDTNoteheadMods2012 rec;
        short inci = 0;
        const bool loaded =
            (e.flags & EF_NOTEDETAIL) && fx_loadnoteheadmod(Entry(e), short(id), rec, inci, TAG_NOTEHEADMODS);
        // An existing record keeps its other settings and only gets a new character. Otherwise the
        // record is reset after the failed load and given the note's ID and full size.
        if (!loaded) {
            rec = EDTNoteheadMods2012{};
            rec.noteID = id;
            rec.percent = 100;
        }
        rec.character = uint32_t(NoteheadFor(base));
        if (loaded)
            fx_savenoteheadmod(Entry(e), rec, inci, TAG_NOTEHEADMODS);
        else
            fx_addnoteheadmod(Entry(e), rec, TAG_NOTEHEADMODS);
    }
    e.flags |= EF_NOTEDETAIL;
}

// The written notes muted, the hits played from a free layer; a failure ends the playback notes
// for the rest of the run.
void Playback(TMiscKernel& k, EXENTRY& e1, EXENTRY& e2, int v, int staffList, int slot, int measure,
              int layer) {
    // The limits lie just under 2048 and 4096, so an undotted half gets -15 and a whole note -31.
    const int start = e1.actdur > 4000 ? -31 : e1.actdur > 2000 ? -15 : -7;
    TPerfData perf1, perf2;
    perf1.Load(e1);
    perf2.Load(e2);
    for (TPerfData* perf : {&perf1, &perf2})
        for (EDTPerformanceData& rec : perf->data) {
            SetPerfWord(rec, 8, -127);
            SetPerfWord(rec, 6, -127);
            SetPerfWord(rec, 4, start);
        }
    const int hits = std::max(1, k.data[8].val);
    // Values up to the threshold share a quarter evenly among the hits; longer ones play as
    // written. If data[9] is 3 the threshold is 128, and 12 hits last 85 EDU each. The lower bound
    // of 1 on the hits prevents a division by zero.
    const int hit = DotsBase(v) <= Shifted(1024, k.data[9].val) ? 1024 / hits : v;
    TData options[kOptionValues];
    options[11].val = 1;
    options[13].val = hit;
    options[17].str = AnsiString("1");
    options[18].val = 1;
    options[19].val = 4;
    EXENTRY doubled = e1;
    // The playback call gets a copy lasting as long as the pair, so the written entry keeps its
    // duration. The notated value is capped at what 16 bits hold.
    doubled.duration = int16_t(std::min(2 * int(e1.duration), 0x7FFF));
    doubled.actdur = 2 * e1.actdur;
    const int staff = FX_SlotToInst(int16_t(slot), uint16_t(staffList), FX_VERSION);
    EXENTRY copy = doubled;
    if (!PlayGlissTrill(k, doubled, copy, measure, measure, staff, staff, 0, 0, options, true, nullptr, false,
                        hit, &e1, &e2, layer))
        k.data[7].val = 0;
    for (EXENTRY* e : {&e1, &e2}) {
        e->flags |= EF_PERFDATA;
        e->flags2 |= EF2_CREATEDTREM;
    }
    perf1.Save(e1);
    perf2.Save(e2);
}

} // namespace

// Checks only the tuplet's own words, which a tuplet of the music can share; the caller must also
// compare its length with the pair.
bool IsTremoloTuplet(const EDTTuplet2005& t) {
    int16_t at24 = 0;
    std::memcpy(&at24, t.reserved24, sizeof at24);
    return t.tupx == 0 && t.flag == 0 && t.leftHook == 0 && at24 == 0 && t.symbolicDur <= 1024;
}

// Each refusal comes before the first write, so false means that neither entry nor any record has
// changed. The steps depend on their order: find the tuplet, recover the entered value, derive the
// short value, then write the records from both.
bool Tremolos(TMiscKernel& k, EXENTRY& e1, EXENTRY& e2, EXENTRY* e3, int staffList, int slot, int measure,
              int layer, int staff) {
    auto o = [&](int item) { return k.data[item - 1].val; };
    // Playback notes this run put into the layer are no tremolo to make.
    if (o(8) && layer >= 0 && layer < 32 && (k.playLayers & (1u << layer))) return false;
    // The tremolo tuplet of e1 and one past the last tuplet it has. A tremolo tuplet spans the pair's
    // two notes: a tuplet of the music around them (a triplet whose words are those of a tremolo
    // tuplet) is none.
    EDTTuplet2005 tuplet;
    short tupletInci = -1, pastLast = 0;
    if (e1.flags & EF_TUPLET)
        for (short inci = 0; inci < 10; ++inci) {
            EDTTuplet2005 t;
            if (!fx_loadtuplet(Entry(e1), inci, t)) continue;
            // The scan runs on after a match because it also needs the last inci in use; the first
            // matching tuplet is the one kept.
            pastLast = short(inci + 1);
            if (tupletInci < 0 && IsTremoloTuplet(t) &&
                t.symbolicNum * t.symbolicDur == e1.duration + e2.duration) {
                tuplet = t;
                tupletInci = inci;
            }
        }
    const bool found = tupletInci >= 0;
    // A new tremolo inside a tuplet would shorten the tuplet's notes under it and leave the measure
    // overfull: a pair that plays other than it is written (or starts a tuplet) is passed over.
    if (!found && (pastLast > 0 || e1.actdur != e1.duration || e2.actdur != e2.duration)) return false;
    // The value each note had before the tremolo. Its limit of 16383 keeps twice that value, the
    // tuplet's reference time, within 16 bits.
    const int64_t entered = found ? DeTupleted(e1.duration, tuplet) : e1.duration;
    // A ratio that gives no entered value would leave the notes without duration.
    if (entered < 1 || entered > 16383) return false;
    if (o(7)) {
        if (!found) return false;
        // The entered value goes back into both notes along with the removal of the tuplet, since
        // the short value fills the time only under it.
        e1.duration = e2.duration = int16_t(entered);
        DeleteRecords(e1, e2, tupletInci);
        return true;
    }
    if (!(found ? o(6) : o(5))) return false;
    const int base = int(entered), full = 2 * base, plain = DotsBase(base);
    if (plain > 4096) return false;

    int v = base;
    if (!o(20)) {
        // Halves until the value is below the limit, keeping dots: with option 1 at 3 the limit is
        // 256, so 1024 becomes 128 and 1536 becomes 192. The test for v above 0 ends the loop when
        // the limit itself is 0.
        const int limit = Shifted(2048, o(1));
        while (v > 0 && v >= limit)
            v /= 2;
    } else {
        if (plain >= 1024)
            v = Shifted(1024, o(21));
        else if (plain == 512)
            v = Shifted(1024, o(22));
        else if (plain == 256)
            v = Shifted(1024, o(23));
        else if (plain == 128)
            v = Shifted(1024, o(24));
        else
            v = o(26) ? Shifted(plain * 16, o(25)) : Shifted(1024, o(25));
        // The table works on undotted values, so the dots are put back here: a base of 1536 with
        // option 21 at 3 gives 128, then 192.
        v = AddDots(v, CountDots(base));
    }
    // Below one EDU there is no value to write (and no power of two to divide by).
    if (v < 1 || v >= full) return false;

    const int beams = Log2Of(1024 / DotsBase(v));
    // Beams that the pair's full value has of its own: a full value of 512 has one, a quarter or
    // longer none.
    const int shown = full < 1024 ? Log2Of(1024 / DotsBase(full)) : 0;
    int mask = 2048;
    // One bit for each beam beyond those: with none shown and three beams, 2048 + 512 + 256 + 128
    // = 2944.
    for (int b = shown; b < beams; ++b)
        mask += Shifted(512, b);

    int count = 0, unit = 0, refCount = 0, refUnit = 0;
    // Two short notes in the time of the whole pair: for a base of 1024 and v of 128, 256 EDU
    // written in the time of 2048. A later run finds the tremolo only if count times unit equals
    // the two written durations.
    CalcNumDen(2 * v, count, unit);
    CalcNumDen(full, refCount, refUnit);
    EDTTuplet2005 made;
    made.symbolicNum = int16_t(count);
    made.symbolicDur = int16_t(unit);
    made.refNum = int16_t(refCount);
    made.refDur = int16_t(refUnit);
    // A changed tremolo overwrites its own tuplet. A new one lands at inci 0, because pairs that
    // already have a tuplet were refused above.
    fx_savetuplet(Entry(e1), found ? tupletInci : pastLast, made);
    e1.flags |= EF_TUPLET;
    e1.duration = e2.duration = int16_t(v);

    e2.flags &= ~EF_BEAMSTART;
    e1.flags |= EF_BEAMSTART;
    // The following entry starts a beam of its own, or it could be drawn into the tremolo's; an
    // entry in the other voice is left alone.
    if (e3 && (e3->flags & EF_VOICE2) == (e1.flags & EF_VOICE2)) e3->flags |= EF_BEAMSTART;

    if (base >= 1024)
        for (EXENTRY* e : {&e1, &e2}) {
            SetNoteheads(*e, base);
            if (base >= 2048) SetCustomFlag(*e, 0, true, true);
        }

    BeamExtension down;
    down.left = 40;
    down.right = -20;
    const int dots = CountDots(base);
    switch (plain) {
    case 64:
    case 128:
    case 256:
        down.left = 17, down.right = -19;
        break;
    case 512:
        down.left = 20, down.right = -20;
        break;
    case 1024:
        down.left = 22, down.right = -21;
        // Clears the bits of the outermost beams, at most as many as exist: option 2 at 1 turns
        // 2944 into 2432.
        for (int b = 0; o(2) && b < std::min(beams, o(2)); ++b)
            mask &= ~Shifted(512, b);
        break;
    case 2048:
        down.left = int16_t(dots ? 12 * dots + 77 : 72), down.right = -32;
        break;
    case 4096:
        down.left = int16_t(dots ? 12 * dots + 87 : 92), down.right = -32;
        break;
    default:
        break;
    }
    down.mask = int16_t(mask);
    const bool room = ((base >= 2048 && o(4)) || (base < 2048 && o(3))) &&
                      AnyNoteHasAcci(short(measure), short(staff), Entry(e1), NoteCount(e1));
    const int accidental = room ? 20 : 0;
    down.right = int16_t(down.right - accidental);
    down.left = int16_t(down.left + (base < 2048 ? o(14) : o(13)));
    down.right = int16_t(down.right + (base < 2048 ? o(16) : o(15)));
    fx_saveentrydetail(kDownExtension, Entry(e1), 0, &down, sizeof down);
    BeamExtension up = down;
    if (plain == 2048 || plain == 4096) {
        // For the two longest values the upward record has its own distances, so the user's
        // offsets and the accidental's room are added again here instead of being inherited from
        // the copy.
        up.left = int16_t(o(13) + 33);
        up.right = int16_t((plain == 2048 ? -68 : -88) - accidental + o(15));
    }
    fx_saveentrydetail(kUpExtension, Entry(e1), 0, &up, sizeof up);

    if (plain >= 2048) {
        Words5 low, high;
        // The two records move in opposite directions by the same amount: option 12 at 6 gives 96
        // and -96.
        low.w[1] = int16_t(o(12) + 90);
        high.w[1] = int16_t(-90 - o(12));
        fx_saveentrydetail(kBeamLow, Entry(e1), 0, &low, sizeof low);
        fx_saveentrydetail(kBeamHigh, Entry(e1), 0, &high, sizeof high);
        if (HostYear >= 2000) {
            int16_t other[6] = {};
            const int16_t w = fx_loadother(kOther41, -2, 0, other, sizeof other) ? other[0] : int16_t(2);
            Words5 second;
            second.w[0] = w;
            second.w[1] = -1;
            fx_saveentrydetail(kBeamLow, Entry(e1), 1, &second, sizeof second);
            fx_saveentrydetail(kBeamHigh, Entry(e1), 1, &second, sizeof second);
        }
    }
    e1.flags |= EF_ENTRYDETAIL;

    if (!o(17) || HostYear < 2000 || base >= 2048 || (plain == 1024 && o(2))) {
        // Without custom stems, lengths left from an earlier run are removed, as they would no
        // longer fit the changed beams.
        fx_deleteentrydetail(kStemLength, Entry(e1), 0);
        fx_deleteentrydetail(kStemLength, Entry(e2), 0);
    } else {
        Words6 stem;
        // Grows with the number of beams: 6 for each of three beams plus 10 gives 28, stored as 28
        // and -28.
        const int length = o(19) * beams + o(18);
        stem.w[0] = int16_t(length);
        stem.w[1] = int16_t(-length);
        for (EXENTRY* e : {&e1, &e2}) {
            fx_saveentrydetail(kStemLength, Entry(*e), 0, &stem, sizeof stem);
            e->flags |= EF_STEMDETAIL;
        }
    }
    // The notation is already in place, so a playback failure does not alter the result.
    if (o(8)) Playback(k, e1, e2, v, staffList, slot, measure, layer);
    return true;
}
