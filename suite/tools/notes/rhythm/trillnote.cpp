// Trill notes from grace notes, notes put in parentheses, and stems hidden by custom stems.
#include "trillnote.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "cleantgf.h"
#include "commandglobals.h"
#include "entrynotation.h"
#include "findorcreate.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "notehasacci.h"
#include "notemodifications.h"
#include "tmisckernel.h"
#include "tperfdata.h"

namespace {

// Rebuilds a grace note and the note after it as three entries: the main note, a hidden rest and a
// small, silent voice-2 note in parentheses. Make works on copies until its checks have passed,
// then saves and reloads the frame and decorates the new note. Fix recognizes a finished group by
// the flags and stem record that Make leaves, so the two must change together. MakeParentheses
// shares the symbol helpers, and the custom-stem functions at the end also serve Make. Detail
// records are written at once, but flags set on an entry stay in the caller's frame until that is
// saved.
constexpr uint32_t kHiddenRestFlags = 0x91008000; // created, voice 2, rest at its place, hidden
constexpr uint32_t kTrillNoteFlags = EF_VOICE2 | EF_NOTEDETAIL;
constexpr EXTAG kNoteheadTag = MAKETAG('E', '\x02', 'c', 'n');

// Options are numbered from 1 but stored from 0, so option 4 is o[3].
int Option(const TData* o, int k) {
    return o[k - 1].val;
}

// Copies bytes because these values are addressed by offset; offset + 2 must stay within the
// record.
void Put16(EDTArticulationDefinition2012& d, int offset, int value) {
    const int16_t v = int16_t(value);
    std::memcpy(reinterpret_cast<uint8_t*>(&d) + offset, &v, sizeof v);
}

// With a standard music font these are the SMuFL notehead parentheses; otherwise the plain
// characters ( and ) are used.
int LeftSymbol() {
    return GUsingStandardMusicFontLayout ? 0xE0F5 : 0x28;
}
int RightSymbol() {
    return GUsingStandardMusicFontLayout ? 0xE0F6 : 0x29;
}
// Make stores this in the definition and Fix passes the same value on, so both have to take it
// from here.
int TrillLeftField18() {
    return GUsingStandardMusicFontLayout ? -17 : -12;
}
// The shift to the left for an accidental at full size; MakeParentheses scales it, so -28 at 75
// percent becomes -21.
int AccidentalRoom() {
    return GUsingStandardMusicFontLayout ? -28 : -33;
}

// The parenthesis: its symbol and the values at +6, +10, +18 and +20 (the second symbol's at +26,
// +30 and +32 repeat them).
int Parenthesis(int symbol, int size6, int flags10, int x18, int y20) {
    EDTArticulationDefinition2012 d;
    d.mainSymbol = symbol;
    d.secondSymbol = symbol;
    Put16(d, 6, size6);
    d.flags = uint16_t(flags10);
    d.field18 = int16_t(x18);
    Put16(d, 20, y20);
    Put16(d, 26, size6);
    Put16(d, 30, x18);
    Put16(d, 32, y20);
    return FindOrCreateArticulation(d);
}

void SilenceNotes(EXENTRY& e) {
    TPerfData perf;
    perf.Load(e);
    for (EDTPerformanceData& r : perf.data) {
        const int16_t key = -126, velocity = -127;
        std::memcpy(r.hostData + 4, &key, sizeof key);
        std::memcpy(r.hostData + 6, &velocity, sizeof velocity);
    }
    perf.Save(e);
    // IsTrillNotePattern requires this flag, so a trill note without it would no longer be
    // recognized.
    e.flags |= EF_PERFDATA;
}

bool IsTrillNotePattern(EXTGF2005a* frame, int index) {
    if (index + 2 >= frame->count) return false;
    const EXENTRY& main = frame->entries[index];
    const EXENTRY& rest = frame->entries[index + 1];
    const EXENTRY& note = frame->entries[index + 2];
    // The rest's flags are compared as a whole: one extra or missing bit and the group is not
    // taken for a trill note.
    if (!(main.flags & EF_V2LAUNCH) || rest.flags != kHiddenRestFlags) return false;
    const uint32_t need = EF_STEMDETAIL | EF_VOICE2 | EF_PERFDATA | EF_ARTIC;
    if ((note.flags & need) != need || !(note.flags2 & EF2_CREATEDTREM)) return false;
    uint8_t stem[10] = {};
    if (!fx_loadentrydetail(TAG_STEMUP, int(note.entryNumber), 0, stem, sizeof stem)) return false;
    int16_t shape;
    std::memcpy(&shape, stem, sizeof shape);
    // Zero is the value Make forces into the stem records; a missing record has already been
    // refused above.
    return shape == 0;
}

// A note that can take a trill note in a voice 2 of its own: an ordinary note of voice 1 without
// one yet.
bool CanTakeTrillNote(const EXENTRY& e) {
    return (e.flags & EF_NOTE) && e.numNotes >= 1 && !(e.flags & (EF_GRACE | EF_VOICE2 | EF_V2LAUNCH));
}

bool Make(EXTGF2005a*& frame, int measure, short& index, const TData* o, int slot, int layer) {
    // A copy, because the main note later takes over this place in the frame.
    const EXENTRY g = frame->entries[index];
    if (g.flags & EF_V2LAUNCH) return false;
    EXENTRY main = frame->entries[index + 1];
    if (!CanTakeTrillNote(main)) return false;
    const bool accidental = NoteHasAcci(short(measure), frame->staff, int(g.entryNumber), g.numNotes - 1);
    // Set on the copy only, so the refusals below leave the frame as it was.
    main.flags |= EF_V2LAUNCH;
    // The voice-2 entries fill the time the note sounds, which a tuplet makes shorter than its value.
    const int m = std::clamp<int32_t>(main.actdur, 0, INT16_MAX); // the rest's value is 16-bit
    int d;
    // For a sounding length of 1024, option 3 is capped at 768; the automatic choice is 384 with
    // an accidental and 256 without.
    if (!Option(o, 2))
        d = std::min(Option(o, 3), m * 3 / 4);
    else
        d = accidental ? m * 3 / 8 : m / 4;
    // Finds the largest power of two up to 1024 that fits after the rest: 1024 - 256 leaves 768,
    // so t becomes 512.
    int t = 1024;
    while (t > 1 && m - d < t)
        t /= 2;
    if (d < 1 || m - d < t) return false; // too short for a hidden rest and a trill note
    // The new place lies between grace and main note; all three places are then refilled in the
    // order main, rest, trill note.
    if (!FX_InsertEXENTRY(frame, int16_t(index + 1), 1, FX_VERSION)) return false;
    frame->entries[index] = main;
    EXENTRY& rest = frame->entries[index + 1];
    rest = EXENTRY{};
    rest.flags = kHiddenRestFlags;
    rest.duration = int16_t(d);
    rest.actdur = d;
    rest.elldur = main.elldur;
    EXENTRY& note = frame->entries[index + 2];
    note = g;
    note.flags |= kTrillNoteFlags;
    note.duration = int16_t(t);
    note.actdur = t;
    // With the main note at 2048 and d = 256, the rest starts at 2048 and the trill note at 2304.
    note.elldur = main.elldur + d;

    FX_SaveTGF(frame, FX_VERSION);
    // The references rest and note point into this frame and must not be used after it is freed.
    FX_FreeTGF(frame, FX_VERSION);
    const uint16_t list = PSelRegion ? PSelRegion->start.staffList : 0;
    frame = FX_LoadTGF(list, int16_t(slot), int16_t(measure), int16_t(layer), 1, FX_VERSION);
    // The document has already changed here, so a frame that loads but is too short still counts
    // as done.
    if (!frame || index + 2 >= frame->count) return frame != nullptr;

    EXENTRY& trill = frame->entries[index + 2];
    uint8_t size[10] = {};
    const int16_t percent = int16_t(Option(o, 4));
    std::memcpy(size + 2, &percent, sizeof percent);
    fx_saveentrydetail(TAG_ENTRYSIZE, int(trill.entryNumber), 0, size, sizeof size);
    SetCustomFlag(trill, 0, true, true);
    SilenceNotes(trill);
    // This and the following flag changes come after the save above, so the caller has to save the
    // reloaded frame.
    trill.flags &= ~EF_GRACE;
    trill.flags2 |= EF2_CREATEDTREM;
    const int left =
        Parenthesis(LeftSymbol(), 24, 16, TrillLeftField18(), GUsingStandardMusicFontLayout ? -1 : -8);
    const int right = Parenthesis(RightSymbol(), 24, 16, GUsingStandardMusicFontLayout ? 18 : 32,
                                  GUsingStandardMusicFontLayout ? -1 : -8);
    // Only the left parenthesis moves, since the accidental stands to the left of the notehead.
    AddArticulation(trill, left, accidental ? AccidentalRoom() : 0, 0);
    AddArticulation(trill, right, 0, 0);
    return true;
}

bool Fix(EXTGF2005a* frame, int measure, short index) {
    if (!IsTrillNotePattern(frame, index)) return false;
    const EXENTRY& note = frame->entries[index + 2];
    const bool accidental =
        NoteHasAcci(short(measure), frame->staff, int(note.entryNumber), note.numNotes - 1);
    // Passes zero when there is no accidental, so the room is taken back after one has been
    // removed.
    AdjustArticulationX(int(note.entryNumber), LeftSymbol(), TrillLeftField18(),
                        accidental ? AccidentalRoom() : 0);
    return true;
}

} // namespace

bool MakeTrillNote(TMiscKernel&, EXTGF2005a*& frame, int measure, short& index, const TData* options,
                   const TData (*)[kOptionValues], int variant, int slot, int layer) {
    if (!frame || index < 0 || index + 1 >= frame->count) return false;
    if (frame->entries[index].numNotes < 1 || !(frame->entries[index].flags & EF_NOTE)) return false;
    const bool done =
        variant == 2 ? Fix(frame, measure, index) : Make(frame, measure, index, options, slot, layer);
    if (!done) return false;
    // With the main note at 4 the trill note is at 6, and index ends there, so a loop's own
    // increment steps beyond it.
    index = short(index + 2);
    return true;
}

bool MakeParentheses(int staff, int measure, EXENTRY& entry, int s, int i, int, int) {
    if (i < 0 || i >= entry.numNotes) return false;
    if (s > 0) {
        EDTNoteheadMods2002 mod;
        short inci = 0;
        const bool found =
            fx_loadnoteheadmod(int(entry.entryNumber), short(entry.notes[i].noteID), mod, inci, kNoteheadTag);
        if (!found) mod = EDTNoteheadMods2002{};
        mod.noteID = entry.notes[i].noteID;
        // A size the note already has is kept; otherwise s = 75 gives 100 - 25 / 2 = 88 percent.
        if (mod.percent == 0) mod.percent = uint16_t(100 - (100 - s) / 2);
        if (found)
            fx_savenoteheadmod(int(entry.entryNumber), mod, inci, kNoteheadTag);
        else
            fx_addnoteheadmod(int(entry.entryNumber), mod, kNoteheadTag);
        entry.flags |= EF_NOTEDETAIL;
    }
    // Integer division cuts toward zero: at s = 75, -8 becomes -6 and -1 becomes 0.
    const int y = (GUsingStandardMusicFontLayout ? -1 : -8) * s / 100;
    const int left = Parenthesis(LeftSymbol(), s * 24 / 100, 0x90, -24, y);
    const int right = Parenthesis(RightSymbol(), s * 24 / 100, 0x90, s * 19 / 100, y);
    const bool accidental = NoteHasAcci(short(measure), short(staff), int(entry.entryNumber), i);
    AddArticulation(entry, left, accidental ? AccidentalRoom() * s / 100 : 0, 0);
    AddArticulation(entry, right, 0, 0);
    return true;
}

void SetCustomFlagTag(unsigned tag, EXENTRY& entry, int value, bool force) {
    uint8_t rec[10] = {};
    // Without the flag the record starts as zeros; with it, the bytes after the first value are
    // carried over unchanged.
    if (entry.flags & EF_STEMDETAIL) fx_loadentrydetail(tag, int(entry.entryNumber), 0, rec, sizeof rec);
    int16_t first;
    std::memcpy(&first, rec, sizeof first);
    if (!force && first != 0) return;
    first = int16_t(value);
    std::memcpy(rec, &first, sizeof first);
    entry.flags |= EF_STEMDETAIL;
    fx_saveentrydetail(tag, int(entry.entryNumber), 0, rec, sizeof rec);
}

void SetCustomFlag(EXENTRY& entry, int value, bool both, bool force) {
    if (both) {
        // The first call sets EF_STEMDETAIL, so the second also tries to load its record before
        // writing.
        SetCustomFlagTag(TAG_STEMUP, entry, value, force);
        SetCustomFlagTag(TAG_STEMDOWN, entry, value, force);
    } else
        SetCustomFlagTag((entry.flags & EF_STEMUP) ? TAG_STEMUP : TAG_STEMDOWN, entry, value, force);
}
