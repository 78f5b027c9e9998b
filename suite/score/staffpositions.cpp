// Staff positions of notes and rests from their harmonic levels, the key and the staff's transposition.
#include "staffpositions.h"

#include "cleantgf.h"
#include "fxcalls.h"
#include "fxrecords.h"

#include <bit>

namespace {

// Remainder made non-negative (a divisor of 0 gives a).
int ShortMod(int a, int b) {
    // The % of C++ takes the sign of the dividend, so -4 % 7 is -4 and becomes 3 here.
    if (b == 0) return a;
    int r = a % b;
    return r < 0 ? r + b : r;
}

// Fields of the staff's transposition word.
bool IsChromatic(int word) {
    // This bit decides how the word is read. The chromatic fields and the interval field overlap,
    // so each reader below is meaningful only for its own kind.
    return (word & 0x2000) != 0;
}
// The low byte is signed: 0xFF is -1.
int ChromaticSteps(int word) {
    return int8_t(word & 0xFF);
}
// Bits 8 to 11 as a signed four-bit number: 0xF is -1.
int ChromaticAlteration(int word) {
    int v = (word >> 8) & 0xF;
    return v >= 8 ? v - 16 : v;
}
// Bits 6 to 11 as a signed six-bit number: 0x3F is -1.
int IntervalAdjust(int word) {
    int v = (word >> 6) & 0x3F;
    return v >= 32 ? v - 64 : v;
}

int SemitonesOfChromatic(int word) {
    EXNOTE n;
    n.harmLev = int16_t(ChromaticSteps(word));
    n.harmAlt = int16_t(ChromaticAlteration(word));
    n.flags = NF_CREATED;
    return FX_NoteToMidi(&n, 0, FX_VERSION) - 60;
}

// An index past the end gives the last note; a negative one, or an entry without notes, gives 0.
int NoteIndexInRange(const EXENTRY& entry, int index) {
    int n = NoteCount(entry);
    if (index >= n) index = n - 1;
    return index < 0 ? 0 : index;
}

} // namespace

int keysig2dint(int key) {
    int sharps = int8_t(key & 0xFF);
    bool minor = ((key >> 8) & 0xFF) == 1;
    // Each sharp raises the tonic by a fifth, four steps: two sharps give 8 mod 7 = 1 (D), one
    // flat gives -4, so 3 (F). Minor adds 5: no sharps give 5 (A).
    return ShortMod(sharps * 4 + (minor ? 5 : 0), 7);
}

int GetNormTCD(const EXNOTE& note, int key, int displayKey, bool transposed, const EDTStaffSpec2014* spec,
               short* altOut) {
    int k1 = key % 512;
    int k2 = displayKey % 512;
    int t = note.harmLev;
    int word = spec ? int16_t(spec->transposition) : 0;
    bool chromatic = transposed && spec && IsChromatic(word);
    if (!transposed || !spec) {
        t += keysig2dint(k1);
    } else if (chromatic) {
        t += keysig2dint(k1) + ChromaticSteps(word);
    } else {
        int adj = IntervalAdjust(word);
        int a = keysig2dint(k1) + adj;
        // Brings the step to the displayed tonic; the branches below pick the octave. From tonic 0
        // to 6 with adj -1, a is -1 and d is 7; the second branch makes d 0, so the note moves one
        // step down instead of six up.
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
        if (chromatic) m2 -= SemitonesOfChromatic(word);
        // Whole octaves drop out below: 12 gives 0, and -11 gives 1.
        int diff = m1 - m2;
        *altOut = short(note.harmAlt + (diff < -6 ? (diff + 12) % 12 : diff % 12));
    }
    return t;
}

int GetStaffCode(int staff, int measure, EDTStaffSpec2014*, int edu) {
    EDTStaffSpec2014 own;
    if (!fx_loadcurrstaffspec(staff, measure, edu, own)) return 0;
    // A mask of 0 has no lowest bit to count; a mask of 4 gives -2.
    if (!(own.lineFlags & 1) || own.lineMask == 0) return 0;
    return -std::countr_zero(own.lineMask);
}

int GetCoffset(int, int, int, bool, const EDTStaffSpec2014&) {
    // The offset of the treble staff: its top line lies 10 steps above middle C.
    return -10;
}

int GetEntryY(int staff, int measure, const EXENTRY& entry, int key, bool transposed, EDTStaffSpec2014*,
              int noteIndex, int displayKey) {
    // The staff spec in effect at the entry is always the one used, whatever the caller holds.
    EDTStaffSpec2014 spec;
    bool haveSpec = fx_loadcurrstaffspec(staff, measure, entry.elldur, spec);
    if (entry.flags & EF_NOTE) {
        const EXNOTE& note = entry.notes[NoteIndexInRange(entry, noteIndex)];
        int step = GetNormTCD(note, key, displayKey, transposed, haveSpec ? &spec : nullptr, nullptr);
        // Step 10 lies at 0, the top line, and middle C at 12 * (0 - 10) = -120.
        return 12 * (step + GetCoffset(staff, measure, entry.elldur, transposed, spec));
    }
    return 12 * GetStaffCode(staff, measure, &spec, 0) - 48;
}

int GetEntryY(int staff, int measure, const EXENTRY& entry, int key, bool transposed, EDTStaffSpec2014* spec,
              bool top, int displayKey) {
    // The index is an int, so the call below picks the overload taking a note index and not this
    // one again.
    int index = top ? entry.numNotes - 1 : 0;
    return GetEntryY(staff, measure, entry, key, transposed, spec, NoteIndexInRange(entry, index),
                     displayKey);
}
