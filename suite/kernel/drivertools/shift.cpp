// The Shift tool's pages 1 to 3: each page's steps on one entry of the region driver.
#include "shift.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cleantgf.h"
#include "entryframes.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "notehasacci.h"
#include "notemodifications.h"
#include "notetokey.h"
#include "pdk_records_prefs.h"
#include "recordhelpers.h"
#include "smartshapes.h"
#include "staffpositions.h"
#include "textextent.h"
#include "tmisckernel.h"
#include "transposedview.h"

namespace {

constexpr EXTAG kAccidentalSpacing = MAKETAG('o', 't', '5', '9');
constexpr uint32_t kNoAcciShift = 0x8000000; // note flag: its accidental is not touched
constexpr uint32_t kFlags2Gliss = EF2_SMARTMARKS;
constexpr int kGlissTab = 26;

// Items are numbered from 1 as in the dialog, the data array from 0.
int Item(const TMiscKernel& k, int item) {
    return k.data[item - 1].val;
}

// With item 6 set the shift is added to the entry's present offset, so running the tool again
// moves it further. Otherwise it replaces the offset. The clamp keeps the sum within the 16-bit
// field.
void Shift(const TMiscKernel& k, EXENTRY& e, int by) {
    int offset = Item(k, 6) ? e.posi : 0;
    e.posi = int16_t(std::clamp(offset + by, -32768, 32767));
}

// Page 1: whole and double whole notes, notes of the measure's length.
bool ShiftWholeNotes(const TMiscKernel& k, TEntryStep& s) {
    EXENTRY& e = s.Entry();
    const int duration = e.duration;
    bool changed = false;
    // Durations count 1024 to a quarter, so this range runs from the whole note up to just below
    // the double whole and takes in dotted wholes. An item of 0 leaves the notes alone.
    if (duration >= 4096 && duration <= 8191 && Item(k, 2)) {
        Shift(k, e, Item(k, 2));
        changed = true;
    }
    if (duration >= 8192 && Item(k, 3)) {
        Shift(k, e, Item(k, 3));
        changed = true;
    }
    int offset = 0;
    // This comes last and assigns posi outright, so for a note that fills its measure the centring
    // replaces a shift made above, even with item 6 set.
    if (Item(k, 1) && duration == FX_GetMeasureDuration(0, int16_t(s.measure), FX_VERSION) &&
        WholeMeasureOffset(k.systems, s.measure, k.measureSpec.width, offset)) {
        e.posi = int16_t(offset);
        changed = true;
    }
    return changed;
}

// Page 1, last: a grace note standing alone.
bool ShiftGraceNote(const TMiscKernel& k, TEntryStep& s) {
    EXENTRY& e = s.Entry();
    if (!(e.flags & EF_GRACE) || s.previousIsGrace || s.nextIsGrace) return false;
    const bool slashed = (e.flags2 & EF2_0100) != 0;
    const int by = Item(k, slashed ? 4 : 5);
    if (by == 0) return false;
    Shift(k, e, by);
    return true;
}

// Page 2: the end of each note-attached glissando that lands on a note with an accidental is pulled
// left of it. Shapes are saved by themselves; the frame does not change.
void ShiftGlissandoEnds(const TMiscKernel& k, TEntryStep& s) {
    const EXENTRY e = s.Entry();
    if (!(e.flags & EF_NOTE) || !(e.flags2 & kFlags2Gliss)) return;
    const int count = NoteCount(e);
    for (int n = 0; n < count; ++n) {
        const EXNOTE target = e.notes[n];
        if (!NoteHasAcci(short(s.measure), short(s.staff), int(e.entryNumber), n)) continue;
        // EndGliss counts from 1, and a result of 0 or less means that no glissando ends on this
        // note.
        const int index = SmS.EndGliss(int(e.entryNumber), target.noteID);
        TSmartShape* shape = index > 0 ? SmS.Get(index - 1) : nullptr;
        if (!shape) continue;
        // start stays null when the shape is of another type or its first entry or note is not
        // found; the choice of word below relies on that.
        const EXNOTE* start = nullptr;
        EXENTRY from;
        if (shape->Type() == kGlissTab &&
            FindEntry(s.staffList, s.slot, shape->StartMeasure(), int(shape->StartPosition()), from, nullptr,
                      nullptr, false, nullptr, s.staff, s.concertKey, nullptr, 0, transposed,
                      s.displayedKey)) {
            // The shape's start note sits in the 16-bit field before its end note.
            uint16_t startID = 0;
            std::memcpy(&startID, shape->rec.reserved76, sizeof startID);
            for (int j = 0; j < NoteCount(from); ++j)
                if (from.notes[j].noteID == startID) start = &from.notes[j];
        }
        // The start note may stand in an earlier measure of another key: it is compared as this
        // measure's key stores it.
        EXNOTE here{};
        if (start) {
            here = *start;
            NoteToKey(here, StoredKey(s.staff, shape->StartMeasure()), StoredKey(s.staff, s.measure));
        }
        // The word depends on both ends: 0x400C when the steps differ or the start is unknown,
        // 0x400B when the step is the same and the target is altered lower, 0x4008 otherwise.
        int16_t word = 0x4008;
        if (!start || here.harmLev != target.harmLev)
            word = 0x400C;
        else if (target.harmAlt < here.harmAlt)
            word = 0x400B;
        shape->rec.termSeg2.endPtAdj.offset.x = int16_t(-Item(k, 7));
        shape->rec.termSeg2.endPtAdj.context = word;
        fx_savesmartshape(shape->number, shape->rec);
    }
}

// Larger alterations are built from doubles plus a single: 3 gives a double sharp and a sharp, -3
// a double flat and a flat. The indices must match the order in which LoadShiftRun fills widths.
int AcciWidth(const TShiftRun& run, int alteration) {
    if (alteration == 0) return run.widths[0];
    int w = 0;
    for (; alteration >= 2; alteration -= 2)
        w += run.widths[4];
    for (; alteration <= -2; alteration += 2)
        w += run.widths[3];
    if (alteration == 1) w += run.widths[2];
    if (alteration == -1) w += run.widths[1];
    return w;
}

// Page 3: the accidentals of a chord of at most two accidentals, of notes with ledger lines and of
// the intervals chosen.
bool PlaceAccidentals(const TMiscKernel& k, TEntryStep& s, const TShiftRun& run) {
    EXENTRY& e = s.Entry();
    if (!(e.flags & EF_NOTE) || e.actdur == 0 || (e.flags2 & EF2_0040)) return false;
    // The range covers items 8 to 12. With all of them 0 the page has nothing to do.
    if (!std::any_of(k.data + 7, k.data + 12, [](const TData& d) { return d.val != 0; })) return false;
    const bool calibrate = Item(k, 12) != 0;
    const int count = NoteCount(e);
    std::vector<int> accis;
    for (int n = 0; n < count; ++n) {
        // One note carrying this flag exempts the whole entry, not just itself.
        if (e.notes[n].flags & kNoAcciShift) return false;
        if (NoteHasAcci(short(s.measure), short(s.staff), int(e.entryNumber), n)) accis.push_back(n);
    }
    if (accis.empty() || (count >= 3 && accis.size() >= 3)) return false;
    const bool pair = accis.size() == 2;
    auto alteration = [&](int n) {
        short alt = 0;
        GetNormTCD(e, n, s.concertKey, s.displayedKey, transposed, &s.staffSpec, &alt);
        return int(alt);
    };
    int interval = 0, extra = 0;
    bool special = calibrate;
    // The interval is counted as musicians do: levels 0 and 5 give 6, a sixth.
    if (pair) interval = e.notes[accis[1]].harmLev - e.notes[accis[0]].harmLev + 1;
    if (pair && !calibrate) {
        if (interval == 1 || interval == 2) return false;
        if (interval >= 4 && interval <= 6) {
            extra = Item(k, interval + 5); // items 9, 10, 11
            special = extra != 0;
        }
        // The alteration items only refine a sixth that item 11 or the ledger test already
        // selects; they do not set special themselves.
        if (interval == 6) {
            const int lower = alteration(accis[0]), upper = alteration(accis[1]);
            if (lower == -1 && upper == -1) extra += Item(k, 19);
            if (lower == -1 && upper == 1) extra += Item(k, 21);
            if (lower == 1 && upper == -1) extra += Item(k, 22);
            if (lower == 1 && upper == 1) extra += Item(k, 20);
        }
    }
    bool move = false;
    if (Item(k, 8) && !calibrate) {
        for (auto it = accis.rbegin(); it != accis.rend(); ++it) {
            const int n = *it;
            const bool lower = pair && n == accis[0], upper = pair && n == accis[1];
            const int y =
                GetEntryY(s.staff, s.measure, e, s.concertKey, transposed, nullptr, n, s.displayedKey);
            // A note exactly at 12 or -108 counts only when its partner in the pair lies beyond
            // that limit.
            const bool ledger = y > 12 || y < -108 || (y == 12 && lower) || (y == -108 && upper);
            if (!ledger) continue;
            // The lower note of a pair up to a sixth does not trigger the move itself, because its
            // offset is derived from the upper one.
            if (count == 1 || (accis.size() == 1 && !(e.notes[n].flags & kNoAcciShift)) ||
                (pair && (upper || interval > 6)))
                move = true;
        }
    }
    if (!move && !special) return false;
    // With accidentalLogic2004 the gaps and widths drop out, so the record holds only the shifts
    // chosen in the items. Otherwise it holds the full distance.
    const int noteGap = run.accidentalLogic2004 ? 0 : run.spacing[3];
    const int acciGap = run.accidentalLogic2004 ? 0 : run.spacing[4];
    int previous = 0;
    bool changed = false;
    // The loop runs from the last accidental to the first because the lower one of a pair needs
    // the upper one's offset in previous.
    for (auto it = accis.rbegin(); it != accis.rend(); ++it) {
        const int n = *it;
        const uint16_t id = e.notes[n].noteID;
        EDTAccidentalMods2012 rec;
        short inci = 0;
        // An existing record is loaded first so that its other fields survive and it is saved back
        // at its own inci.
        const bool existed = fx_loadaccidentalmod(int(e.entryNumber), short(id), rec, inci);
        if (!existed) rec = EDTAccidentalMods2012{};
        const int base = run.accidentalLogic2004 ? 0 : -AcciWidth(run, alteration(n));
        // With the older logic, widths of 20, gaps of 6 and 4, no ledger move and an extra of -3,
        // the upper accidental of a sixth gets -20 - 6 = -26 and the lower one -20 - 26 - 4 - 3 =
        // -53.
        int offset;
        if (pair && n == accis[0] && count > 1 && interval <= 6)
            offset = base + previous - acciGap + extra;
        else
            offset = base - noteGap + (move ? Item(k, 8) : 0);
        rec.noteID = id;
        rec.axdisp = int16_t(std::clamp(offset, -32768, 32767));
        previous = offset;
        // A refused save leaves the entry without the flag that announces the record.
        if (existed ? fx_saveaccidentalmod(int(e.entryNumber), rec, inci)
                    : fx_addaccidentalmod(int(e.entryNumber), rec)) {
            e.flags |= EF_NOTEDETAIL;
            changed = true;
        }
    }
    return changed;
}

} // namespace

// When the spacing record does not load, run.spacing keeps the values TShiftRun starts with.
TShiftRun LoadShiftRun(const TMiscKernel& k) {
    TShiftRun run;
    int16_t fields[6];
    if (fx_loadother(kAccidentalSpacing, -2, 0, fields, sizeof fields))
        std::copy(fields, fields + 6, run.spacing);
    if (Item(k, 13)) {
        // A document without the record draws its accidentals with a new document's characters.
        EDTMusicCharacterPrefs chars, loaded;
        // Loading into a separate variable keeps the defaults in chars intact if the load fails.
        if (fx_loadglobal(TAG_MUSIC_CHARACTERS, 0, &loaded, sizeof loaded)) chars = loaded;
        const uint32_t codes[5] = {chars.natural, chars.flat, chars.sharp, chars.doubleFlat,
                                   chars.doubleSharp};
        for (int i = 0; i < 5; ++i)
            run.widths[i] = MVGetCharWidth(codes[i], 0, 24);
    } else {
        // Items 14 to 18 follow the same order: natural, flat, sharp, double flat, double sharp.
        for (int i = 0; i < 5; ++i)
            run.widths[i] = Item(k, 14 + i);
    }
    return run;
}

bool WholeMeasureOffset(const TStaffSystems* systems, int measure, int width, int& offset) {
    const int system = GetSystemOfMeasure(systems, measure);
    // Systems are numbered from 1. A measure outside them returns false and leaves offset
    // untouched.
    if (system < 1 || system > systems->Count()) return false;
    const int factor = HandleHorzPercent(systems->systems[size_t(system - 1)].horzFactor);
    // The result is half the scaled measure width less 44: a width of 600 at a factor of 10000
    // gives 300 - 44 = 256. The 64-bit product cannot overflow.
    offset = int(int64_t(width) * factor / 20000 - 44);
    return true;
}

bool ShiftEntry(TMiscKernel& k, TEntryStep& s, const TShiftRun& run) {
    switch (k.page) {
    case 1: {
        const bool whole = ShiftWholeNotes(k, s);
        // ShiftGraceNote stands first so that it runs even when whole is already true.
        return ShiftGraceNote(k, s) || whole;
    }
    case 2:
        if (Item(k, 7)) ShiftGlissandoEnds(k, s);
        return false;
    case 3:
        return PlaceAccidentals(k, s, run);
    default:
        return false;
    }
}
