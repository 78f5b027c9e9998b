// Replace Pitches: pitch-class pairs applied to every note of the region in all octaves.
#include "replacepitches.h"

#include "fxcalls.h"
#include "mainloop.h"
#include "notealerts.h"
#include "staffpositions.h"
#include "tmisckernel.h"
#include "transposedview.h"
#include "transposition.h"

namespace {

constexpr int kPairs = 5;
// A new pitch lies at most this many semitones from the old one.
constexpr int kNearest = 6;
// Octaves searched upward from ten below middle C.
constexpr int kOctaveRaises = 21;

struct TPair {
    int fromClass, fromAlt, toClass, toAlt;
};

int Mod7(int v) {
    const int r = v % 7;
    return r < 0 ? r + 7 : r;
}

// The pairs whose both names are given, in order.
int ReadPairs(const TMiscKernel& k, TPair (&pairs)[kPairs]) {
    int n = 0;
    for (int p = 0; p < kPairs; ++p) {
        const AnsiString& from = k.data[2 * p].str;
        const AnsiString& to = k.data[2 * p + 1].str;
        if (from.IsEmpty() || to.IsEmpty()) continue;
        pairs[n++] = {NameToTCD(from), NameToAlt(from), NameToTCD(to), NameToAlt(to)};
    }
    return n;
}

int Midi(const EXNOTE& note, int key) {
    return FX_NoteToMidi(&note, key, FX_VERSION);
}

} // namespace

int NameToTCD(const AnsiString& name) {
    if (name.IsEmpty()) return 0;
    switch (name[1]) {
    case 'C':
    case 'c':
        return 0;
    case 'D':
    case 'd':
        return 1;
    case 'E':
    case 'e':
        return 2;
    case 'F':
    case 'f':
        return 3;
    case 'G':
    case 'g':
        return 4;
    case 'A':
    case 'a':
        return 5;
    // H is the German name of B: a user who writes H means B, never A. Any other first character
    // names no pitch (-1) and is refused before the walk.
    case 'B':
    case 'b':
    case 'H':
    case 'h':
        return 6;
    default:
        return -1;
    }
}

int NameToAlt(const AnsiString& name) {
    int alt = 0;
    for (int i = 2; i <= name.Length(); ++i) {
        if (name[i] == '#') ++alt;
        if (name[i] == 'b') --alt;
    }
    return alt;
}

bool ReplacePitchesTool(TMiscKernel& k) {
    for (int i = 0; i < 2 * kPairs; ++i) {
        const AnsiString& name = k.data[i].str;
        if (name.IsEmpty() || NameToTCD(name) >= 0) continue;
        NoteAlert(
            name,
            L"is not a pitch name. Write a letter C, D, E, F, G, A, B or H, then # or b for each sharp "
            L"or flat (example: G#).",
            L"ist kein Tonname. Bitte einen Buchstaben C, D, E, F, G, A, B oder H schreiben, dann # oder "
            L"b für jedes Kreuz oder B (Beispiel: G#).");
        return false;
    }
    return k.MainLoop(0);
}

bool ReplacePitches(TMiscKernel& k, EXENTRY& entry, int key, int shownKey, const EDTStaffSpec2014& spec) {
    if (!(entry.flags & EF_NOTE)) return false;
    TPair pairs[kPairs];
    const int pairCount = ReadPairs(k, pairs);
    const int count = entry.numNotes < 0                   ? 0
                      : entry.numNotes > EXENTRY_MAX_NOTES ? EXENTRY_MAX_NOTES
                                                           : entry.numNotes;
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        const EXNOTE original = entry.notes[i];
        short alt = 0;
        const int step = GetNormTCD(original, key, shownKey, transposed, &spec, &alt);
        const int before = ChromaticPitch(step, alt);
        const int sounding = Midi(original, key);
        for (int p = 0; p < pairCount; ++p) {
            const TPair& pair = pairs[p];
            if (pair.fromAlt != alt || Mod7(step) != pair.fromClass) continue;
            // The octave of the new class nearest to the old pitch, the lower one of two.
            int target = pair.toClass - 70;
            int raises = 0;
            while (ChromaticPitch(target, pair.toAlt) < before - kNearest && raises < kOctaveRaises) {
                target += 7;
                ++raises;
            }
            const int distance = ChromaticPitch(target, pair.toAlt) - before;
            if (distance < -kNearest || distance > kNearest) continue;
            // Spelled and sounding pitch move together, in the key the note is stored in.
            EXNOTE note = entry.notes[i];
            note.harmLev = int16_t(original.harmLev + target - step);
            note.harmAlt = 0;
            const int natural = Midi(note, key);
            note.harmAlt = int16_t(sounding + distance - natural);
            entry.notes[i] = note;
            changed = true;
        }
    }
    if (changed) entry.flags2 |= EF2_EXTRACTED;
    return changed;
}

bool ReplacePitchesEntry(TMiscKernel& k, TEntryStep& step) {
    return ReplacePitches(k, step.Entry(), step.concertKey, step.displayedKey, step.staffSpec);
}
