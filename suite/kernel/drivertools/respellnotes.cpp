// The Respell Notes tool's per-entry rules.
#include "respellnotes.h"

#include <cstdlib>

#include "cleantgf.h"
#include "fxcalls.h"
#include "notetokey.h"
#include "rateinterval.h"
#include "staffpositions.h"
#include "transposedview.h"

namespace {

// True for the five black keys, by pitch class from C.
constexpr bool Spellable[12] = {false, true,  false, true,  false, false,
                                true,  false, true,  false, true,  false};

// The second modulo keeps the table index in 0..11 when midi is negative.
bool Black(int midi) {
    return Spellable[((midi % 12) + 12) % 12];
}

int Midi(const EXNOTE& note, int key) {
    return FX_NoteToMidi(&note, key, FX_VERSION);
}

struct Respeller {
    TLoop2Step& s;
    bool changed = false;

    // The note with its key-independent step and its alteration against it.
    EXNOTE Norm(const EXNOTE& note, int key, int displayKey) const {
        EXNOTE out = note;
        short alt = 0;
        out.harmLev = int16_t(GetNormTCD(note, key, displayKey, transposed, &s.staffSpec, &alt));
        out.harmAlt = alt;
        return out;
    }
    // Swapping goes by s.swapKey, which is held apart from the concert and displayed keys used for
    // pitch.
    EXNOTE Swap(const EXNOTE& note) const { return EnharmonicSwap(note, s.swapKey); }
    // Takes the note's other spelling when the interval it makes is not of its usual size and the
    // other spelling rates higher.
    template <typename Rate> bool SwapIfBetter(EXNOTE& note, Rate rate) const {
        // A tie keeps the present spelling, so a note is not flipped without gain. A rise from -1
        // to 0 is enough to swap.
        const int r = rate(note);
        if (r >= 1) return false;
        const EXNOTE swapped = Swap(note);
        if (rate(swapped) <= r) return false;
        note = swapped;
        return true;
    }
    // c is the normalised copy used for rating and p the form that is stored. They must be swapped
    // together, or later tests would judge a spelling the entry does not get.
    void Respell(EXNOTE& c, EXNOTE& p) {
        c = Swap(c);
        p = Swap(p);
        changed = true;
    }

    void Note(EXENTRY& e, int i);
};

// The rules run in order: first the white-key test, then the melodic line, where done stops the
// later line rules, and last the chord, which may overturn what the line chose.
void Respeller::Note(EXENTRY& e, int i) {
    EXNOTE p = e.notes[i];
    EXNOTE c = Norm(p, s.concertKey, s.displayedKey);
    const int mC = Midi(c, s.concertKey);
    const int mT = Midi(c, s.displayedKey);
    // The destructor writes p back on each way out, the early returns included, so a rule only has
    // to change p.
    struct Store {
        EXENTRY& e;
        int i;
        EXNOTE& p;
        ~Store() { e.notes[i] = p; }
    } store{e, i, p};

    // A white key written with an accidental.
    if (c.harmAlt != 0 && !Black(mT)) {
        // If the swap does not clear the accidental, only c has changed. That has no effect,
        // because the return below drops c and p is what gets stored.
        c = Swap(c);
        if (c.harmAlt == 0) {
            p = Swap(p);
            changed = true;
        }
    }
    if (!Black(mT)) return;

    // Each pair holds the concert and displayed key of one neighbour: 0 is the previous note, 1
    // the one before it, 2 the next and 3 the one after that.
    int k[4][2];
    for (auto& pair : k) {
        pair[0] = s.concertKey;
        pair[1] = s.displayedKey;
    }
    EXNOTE* found[4] = {};
    found[1] = s.context->GetPrevTwoNotesDP(s.frame, s.index, i, s.measure, k[0][0], k[0][1], k[1][0],
                                            k[1][1], true, found[0]);
    found[3] = s.context->GetNextTwoNotesDP(s.frame, s.index, i, s.measure, k[2][0], k[2][1], k[3][0],
                                            k[3][1], found[2]);
    // Without a previous note there is no line to compare with, and the chord rules are skipped as
    // well.
    if (!found[0]) return;
    // The notes around may stand in measures of other keys: each is taken as this measure's key
    // stores it, so that its pitch and spelling compare with this note's and a spelling taken
    // from it is this key's.
    EXNOTE around[4];
    EXNOTE* here[4] = {};
    // The loop below overwrites k[2][0] with this measure's key, so the next note's own key is
    // kept here for writing that note back.
    const int next1Key = k[2][0];
    for (int n = 0; n < 4; ++n) {
        if (!found[n]) continue;
        around[n] = *found[n];
        NoteToKey(around[n], k[n][0], s.concertKey);
        k[n][0] = s.concertKey;
        k[n][1] = s.displayedKey;
        here[n] = &around[n];
    }
    EXNOTE *prev1 = here[0], *prev2 = here[1], *next1 = here[2], *next2 = here[3];

    const EXNOTE q1 = Norm(*prev1, k[0][0], k[0][1]);
    const int m1 = Midi(q1, k[0][0]);
    const int prev1Level = prev1->harmLev;
    bool done = false;
    if (prev2) {
        const EXNOTE q2 = Norm(*prev2, k[1][0], k[1][1]);
        // A note that returns to the pitch of two notes earlier takes that spelling, as in C
        // sharp, D, C sharp. An equal step also ends the line rules, without a change.
        if (Midi(q2, k[1][0]) == mC) {
            done = true;
            const EXNOTE same = *prev2;
            if (p.harmLev != same.harmLev) {
                p.harmLev = same.harmLev;
                p.harmAlt = same.harmAlt;
                changed = true;
            }
        }
    }
    if (!done && next1) {
        EXNOTE n1 = Norm(*next1, k[2][0], k[2][1]);
        const int mN1 = Midi(*next1, k[2][0]);
        EXNOTE n2{};
        int mN2 = 0;
        if (next2) {
            n2 = Norm(*next2, k[3][0], k[3][1]);
            mN2 = Midi(n2, k[3][0]);
        }
        // These are upward distances within an octave, so 11 stands for a semitone down as well as
        // a major seventh up.
        const int d1 = dPitch(mC, m1), d2 = dPitch(mN1, mC), d3 = dPitch(mN2, mN1);
        if (d1 == 1 && d2 == 1) {
            // A chromatic line upward is spelled with sharps.
            if (c.harmAlt < 0) Respell(c, p);
            done = true;
        } else if ((d1 == 4 || d1 == 6 || d1 == 9) && d2 == 11) {
            // For pitches 60, 66, 65, 70 the distances are 6, 11 and 5. In C major the F sharp
            // lies 3 steps above C and G flat 4, so the flat is taken and the line then falls by a
            // step.
            if (next2 && (d3 == 1 || d3 == 5 || d3 == 8 || d3 == 10)) {
                if (p.harmAlt > 0) {
                    const int s0 = dSteps(p.harmLev, prev1Level);
                    const EXNOTE swapped = Swap(c);
                    const int s1 = dSteps(swapped.harmLev, prev1Level);
                    if (s1 > s0) {
                        c = swapped;
                        p = Swap(p);
                        changed = true;
                    }
                }
                done = true;
            }
        } else if (d1 == 6) {
            bool white = !Black(mN1);
            if (!white && !Black(mN2)) {
                // The next note is settled first, against the white key after it. SwapIfBetter
                // changes n1 itself, so the test of c below already rates against the new
                // spelling.
                if (SwapIfBetter(n1, [&](const EXNOTE& x) { return RateInterval(n2, mN2, x, mN1); })) {
                    *next1 = Swap(*next1);
                    // Written back as its own measure's key stores it.
                    EXNOTE back = *next1;
                    NoteToKey(back, s.concertKey, next1Key);
                    *found[2] = back;
                    changed = true;
                    done = true;
                }
                white = true;
            }
            if (white && SwapIfBetter(c, [&](const EXNOTE& x) { return RateInterval(n1, mN1, x, mC); })) {
                p = Swap(p);
                changed = true;
                done = true;
            }
        }
    }
    // The fallback rates the note against the previous one. D flat after A is 3 steps for 4
    // semitones and rates 0; C sharp is 2 steps and rates 1, so it wins.
    if (!done && SwapIfBetter(c, [&](const EXNOTE& x) { return RateInterval(x, mC, q1, m1); })) {
        p = Swap(p);
        changed = true;
    }
    // The other notes of the chord.
    const int count = NoteCount(e);
    // Notes before i already carry their new spelling here, while those after i are still as they
    // were.
    for (int j = 0; j < count; ++j) {
        if (j == i) continue;
        const EXNOTE other = e.notes[j];
        const EXNOTE o = Norm(other, s.concertKey, s.displayedKey);
        const int mO = Midi(o, s.concertKey);
        // Unisons and octaves should share one alteration, so this note follows the other.
        if ((mO - mC) % 12 == 0 && o.harmAlt != c.harmAlt) Respell(c, p);
        if (!Black(mO)) {
            // Two notes on one step with different accidentals are separated: F with F sharp
            // becomes F with G flat.
            if (p.harmLev == other.harmLev && p.harmAlt != other.harmAlt) {
                Respell(c, p);
            } else if (std::abs(mO - mC) > 2 && std::abs(p.harmLev - other.harmLev) == 1) {
                // An augmented second is respelled as a third: A flat below B spans 3 semitones on
                // adjacent steps, while G sharp lies 2 steps away.
                const EXNOTE swapped = Swap(p);
                if (std::abs(swapped.harmLev - other.harmLev) > 1) {
                    c = Swap(c);
                    p = swapped;
                    changed = true;
                }
            }
        }
    }
}

} // namespace

bool RespellEntry(TLoop2Step& step) {
    EXENTRY& e = step.Entry();
    if (!(e.flags & EF_NOTE) || !step.context) return false;
    Respeller r{step};
    const int count = NoteCount(e);
    for (int i = 0; i < count; ++i)
        r.Note(e, i);
    step.changed = step.changed || r.changed;
    if (step.changed) e.flags2 = uint16_t(e.flags2 | EF2_EXTRACTED);
    // r.changed speaks for this entry alone; step.changed may already have been set before the
    // call.
    return r.changed;
}
