// Staff positions of notes and rests from their harmonic levels, the key and the staff's transposition.
#include "staffpositions.h"

#include "cleantgf.h"
#include "fxcalls.h"
#include "framehold.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "fxutilpitch.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>

namespace {

// The last measure up to `measure` whose cell has a frame hold on the staff, 0 for none: one step
// back through the host's records, where a load per measure made every look-up walk the score.
int NearestHoldAtOrBefore(int staff, int measure) {
    if (measure < 1 || staff < 0 || staff > UINT16_MAX) return 0;
    EDataID key{};
    key.detail.cmper1 = uint16_t(staff);
    key.detail.cmper2 = uint16_t(std::min(measure, int(UINT16_MAX) - 1) + 1);
    key.detail.inci = 0;
    int32_t size = 0;
    if (!FX_PreviousEData(TAG_FRAMEHOLD, &key, nullptr, &size, FX_VERSION)) return 0;
    if (key.detail.cmper1 != staff || key.detail.cmper2 < 1) return 0;
    return std::min<int>(key.detail.cmper2, measure);
}

int NoteIndexInRange(const EXENTRY& entry, int index) {
    int n = NoteCount(entry);
    if (index >= n) index = n - 1;
    return index < 0 ? 0 : index;
}

} // namespace

int keysig2dint(int key) {
    int sharps = int8_t(key & 0xFF);
    bool minor = ((key >> 8) & 0xFF) == 1;
    return UtilShortMod(short(sharps * 4 + (minor ? 5 : 0)), 7);
}

int GetSemitoneChromTrans(int transWord) {
    EXNOTE n;
    n.harmLev = GetChromDia(short(transWord));
    n.harmAlt = GetChromAlt(short(transWord));
    n.flags = NF_CREATED;
    return FX_NoteToMidi(&n, 0, FX_VERSION) - 60;
}

int GetNormTCD(const EXNOTE& note, int key, int displayKey, bool transposed, const EDTStaffSpec2014* spec,
               short* altOut) {
    int k1 = key % 512;
    int k2 = displayKey % 512;
    int t = note.harmLev;
    int word = spec ? int16_t(spec->transposition) : 0;
    bool chromatic = transposed && spec && IsChromTrans(short(word));
    if (!transposed || !spec) {
        t += keysig2dint(k1);
    } else if (chromatic) {
        t += keysig2dint(k1) + GetChromDia(short(word));
    } else {
        int adj = GetIntAdj(short(word));
        int a = keysig2dint(k1) + adj;
        int d = (keysig2dint(k2) % 7) - (a % 7);
        if (d <= -5 && d - adj <= -7)
            d += 7;
        else if (d >= 5 && d - adj >= 7)
            d -= 7;
        else if (a >= 6 && d >= 6)
            d -= 7;
        else if (a <= -6 && d <= -6)
            d += 7;
        t += a + d;
    }
    if (altOut) {
        int m1 = FX_NoteToMidi(&note, k2, FX_VERSION);
        EXNOTE copy = note;
        copy.harmLev = int16_t(t);
        int m2 = FX_NoteToMidi(&copy, 0, FX_VERSION);
        if (chromatic) m2 -= GetSemitoneChromTrans(word);
        int diff = m1 - m2;
        *altOut = short(note.harmAlt + (diff < -6 ? (diff + 12) % 12 : diff % 12));
    }
    return t;
}

int GetNormTCD(const EXENTRY& entry, int noteIndex, int key, int displayKey, bool transposed,
               const EDTStaffSpec2014* spec, short* altOut) {
    if (noteIndex == -1) noteIndex = std::max(std::clamp(int(entry.numNotes), 0, EXENTRY_MAX_NOTES) - 1, 0);
    const EXNOTE note = noteIndex >= 0 && noteIndex < EXENTRY_MAX_NOTES ? entry.notes[noteIndex] : EXNOTE{};
    return GetNormTCD(note, key, displayKey, transposed, spec, altOut);
}

int GetStaffCode(int staff, int measure, EDTStaffSpec2014*, int edu) {
    EDTStaffSpec2014 own;
    if (!fx_loadcurrstaffspec(staff, measure, edu, own)) return 0;
    if (!(own.lineFlags & 1) || own.lineMask == 0) return 0;
    return -std::countr_zero(own.lineMask);
}

int GetClef(int staff, int measure, int edu, bool transposed, const EDTStaffSpec2014& spec) {
    if (transposed && int16_t(spec.transposition) < 0) return (uint16_t(spec.word12) >> 8) & 0xFF;
    TFrameHold hold;
    for (int m = NearestHoldAtOrBefore(staff, measure); m >= 1; m = NearestHoldAtOrBefore(staff, m - 1)) {
        if (!hold.Load(staff, m)) continue;
        if (!hold.HasClefList()) return hold.rec.clefID;
        EDTClefChange change;
        if (!fx_loadother(TAG_CLEFCHANGE, hold.rec.clefID, 0, &change, sizeof change)) return 0;
        int clef = change.clef;
        for (int inci = 1; inci <= INT16_MAX; ++inci) {
            if (!fx_loadother(TAG_CLEFCHANGE, hold.rec.clefID, inci, &change, sizeof change)) break;
            // An earlier measure hands on the clef in effect at its end.
            if (m == measure && change.edu > edu) break;
            clef = change.clef;
        }
        return clef;
    }
    return spec.word12 & 0xF;
}

int ClefOffset(int clef) {
    // Steps from the top staff line down to middle C, negated, for the host's clef numbers: treble,
    // alto, tenor, bass, percussion, treble 8vb, bass 8vb, baritone F, French violin, baritone C,
    // mezzo-soprano, soprano, second percussion, treble 8va, bass 8va, tablature.
    static constexpr int kOffsets[16] = {-10, -4, -2, 2, -10, -3, 9, 0, -12, 0, -6, -8, -10, -17, -5, -10};
    return clef >= 0 && clef < 16 ? kOffsets[clef] : -10;
}

int GetCoffset(int staff, int measure, int edu, bool transposed, const EDTStaffSpec2014& spec) {
    return ClefOffset(GetClef(staff, measure, edu, transposed, spec));
}

EXNOTE EnharmonicSwap(EXNOTE note, int key) {
    auto pitchClass = [key](const EXNOTE& n) { return (FX_NoteToMidi(&n, key, FX_VERSION) + 12000) % 12; };
    const int pc = pitchClass(note);
    int dir = note.harmAlt > 0 ? 1 : note.harmAlt < 0 ? -1 : 0;
    if (dir == 0) {
        if (pc == 0 || pc == 5)
            dir = -1;
        else if (pc == 4 || pc == 11)
            dir = 1;
        else
            return note;
    }
    note.harmLev = int16_t(note.harmLev + dir);
    note.harmAlt = int16_t(note.harmAlt - dir);
    // Each step changes the pitch class by one, so twelve always reach it.
    for (int i = 0; i < 12 && pitchClass(note) != pc; ++i)
        note.harmAlt = int16_t(note.harmAlt - dir);
    return note;
}

void NormalizeNote(EXNOTE& note, int key, int displayKey, bool transposed, const EDTStaffSpec2014* spec) {
    // The absolute alteration falls with every step taken, so the loop ends.
    for (;;) {
        EXNOTE swapped = EnharmonicSwap(note, key);
        short altSwapped = 0, altNote = 0;
        GetNormTCD(swapped, key, displayKey, transposed, spec, &altSwapped);
        GetNormTCD(note, key, displayKey, transposed, spec, &altNote);
        if (std::abs(altSwapped) >= std::abs(altNote)) return;
        note = swapped;
    }
}

int GetEntryY(int staff, int measure, const EXENTRY& entry, int key, bool transposed, EDTStaffSpec2014*,
              int noteIndex, int displayKey) {
    // The staff spec in effect at the entry is always the one used, whatever the caller holds.
    EDTStaffSpec2014 spec;
    bool haveSpec = fx_loadcurrstaffspec(staff, measure, entry.elldur, spec);
    if (entry.flags & EF_NOTE) {
        const EXNOTE& note = entry.notes[NoteIndexInRange(entry, noteIndex)];
        int step = GetNormTCD(note, key, displayKey, transposed, haveSpec ? &spec : nullptr, nullptr);
        return 12 * (step + GetCoffset(staff, measure, entry.elldur, transposed, spec));
    }
    return 12 * GetStaffCode(staff, measure, &spec, 0) - 48;
}

int GetEntryY(int staff, int measure, const EXENTRY& entry, int key, bool transposed, EDTStaffSpec2014* spec,
              bool top, int displayKey) {
    int index = top ? entry.numNotes - 1 : 0;
    return GetEntryY(staff, measure, entry, key, transposed, spec, NoteIndexInRange(entry, index),
                     displayKey);
}

int GetEntryY(int staff, int measure, int entryNumber, bool transposed, EDTStaffSpec2014* spec, int* eduOut,
              bool top) {
    int16_t s = int16_t(staff), m = int16_t(measure);
    int key = FX_GetKeySig(m, s, 0, nullptr, FX_VERSION);
    int displayKey = transposed ? FX_GetKeySig(m, s, 1, nullptr, FX_VERSION) : key;
    int16_t slot = FX_InstToSlot(s, 0, FX_VERSION);
    for (int layer = 0; layer < 4; ++layer) {
        EXTGF2005a* frame = FX_LoadTGF(0, slot, m, int16_t(layer), 0, FX_VERSION);
        if (!frame) continue;
        for (int i = 0; frame->entries && i < frame->count; ++i) {
            if (frame->entries[i].entryNumber != uint32_t(entryNumber)) continue;
            EXENTRY found = frame->entries[i];
            FX_FreeTGF(frame, FX_VERSION);
            if (eduOut) *eduOut = found.elldur;
            return GetEntryY(staff, measure, found, key, transposed, spec, top, displayKey);
        }
        FX_FreeTGF(frame, FX_VERSION);
    }
    if (eduOut) *eduOut = 0;
    return 0;
}

namespace {

// Gives the target a copy of the source's clef-change list; the new list's id, or 0 when the
// source list does not load or no copy could be made.
int CopyClefList(int sourceList) {
    EDTClefChange change;
    if (!fx_loadother(TAG_CLEFCHANGE, sourceList, 0, &change, sizeof change)) return 0;
    int newList = 65535, newInci = 0;
    if (!fx_createother(TAG_CLEFCHANGE, newList, newInci, &change, sizeof change)) return 0;
    int cmper = sourceList, inci = 0;
    while (fx_nextother(TAG_CLEFCHANGE, cmper, inci, &change, sizeof change) && cmper == sourceList) {
        int id = newList, at = inci;
        fx_createother(TAG_CLEFCHANGE, id, at, &change, sizeof change);
    }
    return newList;
}

} // namespace

void CopyClefs(int fromStaff, int toStaff, int firstMeasure, int lastMeasure) {
    // A staff onto itself would only leave an orphaned copy of each list behind.
    if (fromStaff == toStaff) return;
    for (int m = firstMeasure; m <= lastMeasure; ++m) {
        TFrameHold source, target;
        if (!source.Load(fromStaff, m) || !target.Load(toStaff, m)) continue;
        target.rec.clefID = source.rec.clefID;
        target.rec.flags = source.rec.flags;
        if (!target.Save(toStaff, m) || !source.HasClefList()) continue;
        if (int list = CopyClefList(source.rec.clefID)) {
            target.rec.clefID = uint16_t(list);
            target.Save(toStaff, m);
        }
    }
}
