// Harmonica: notes rewritten in the button accordion's fingering notation, chords placed smoothly.
#include "harmonica.h"

#include <cstdlib>

#include "cleantgf.h"
#include "eu16string.h"
#include "mainloop.h"
#include "mvmsgs.h"
#include "notemodifications.h"
#include "smartshapes.h"
#include "staffpositions.h"
#include "syllableaccess.h"
#include "tmisckernel.h"

namespace {

// Replaces the pitches of a note entry by button positions. HarmonicaEntry looks up whether a pull
// shape covers the entry, collects up to two candidates per note from HarmonicaCandidates, lets
// HarmonicaChoice pick the best combination for the whole chord and writes position and marker
// back into the notes. Chord names in the verse lyrics are exchanged along the way.
// StartHarmonicaRun has to come before the first entry, because the alert flag is file state that
// outlives a run.
constexpr int kPullShape = 11;
constexpr uint32_t kMarkerFlag = 0x1000000, kHarmonicaFlag = 0x0002, kLyricsFlag = 0x100000;
// Chord names in the lyrics become bass button names: (syllable, replacement), pull row then push row.
constexpr const char* kChordGriffs[2][6][2] = {
    {{"C", "A"}, {"F", "B"}, {"Bb", "C"}, {"c", "a"}, {"f", "b"}, {"bb", "c"}},
    {{"G", "A"}, {"C", "B"}, {"F", "C"}, {"g", "a"}, {"c", "b"}, {"f", "c"}},
};
bool alerted = false; // in this run

int Mod7(int v) {
    return ((v % 7) + 7) % 7;
}

// Higher is smoother: the steps between neighbours are taken off 100, but a distance of 1 costs 3,
// more than a distance of 2, and a marker change costs 2 more. Positions 0, 2, 3 with markers 0,
// 0, 2 score 100 - 2 - 3 - 2 = 93.
int Score(const std::vector<const THarmonicaCandidate*>& chosen) {
    int score = 100;
    for (size_t i = 1; i < chosen.size(); ++i) {
        const int d = std::abs(chosen[i]->position - chosen[i - 1]->position);
        score -= d == 1 ? 3 : d;
        if (chosen[i]->marker != chosen[i - 1]->marker) score -= 2;
    }
    return score;
}

// Each verse syllable of the entry that names a chord of the mode's table renamed in its text.
void RenameBassSyllables(const EXENTRY& e, bool pull) {
    const auto& pairs = kChordGriffs[pull ? 0 : 1];
    const auto bassName = [&](const eu16string& syllable) -> const char* {
        for (const auto& pair : pairs)
            if (syllable == eu16string(pair[0])) return pair[1];
        return nullptr;
    };
    EDTLyric2011 lyric;
    for (int inci = 0; LoadLyric(kLyricAssignTags[0], e, inci, lyric); ++inci)
        ReplaceSyllable(lyric, kLyricTextTags[0], bassName);
}

} // namespace

// Three rules per mode are tried in order, and the first hit becomes the candidate for a cleared
// bit in HarmonicaChoice. On pull, natural step 0 passes the first two: 0 + 6 * -1 + 7 = 1 and 4 +
// 6 * 0 + 2 = 6, both with marker 0. A pitch that fits no rule, such as any sharp, gives an empty
// list.
std::vector<THarmonicaCandidate> HarmonicaCandidates(int step, int alteration, bool pull) {
    const int letter = Mod7(step + 70), octave = step / 7;
    const bool natural = alteration == 0, flat = alteration == -1;
    const auto is = [&](std::initializer_list<int> letters) {
        for (int l : letters)
            if (l == letter) return true;
        return false;
    };
    enum { C, D, E, F, G, A, B };
    std::vector<THarmonicaCandidate> out;
    const auto add = [&](int position, int marker) {
        // Two at most, as HarmonicaChoice has one bit per note.
        if (out.size() < 2) out.push_back({position, marker});
    };
    if (pull) {
        if (natural && is({C, E, G})) add(letter + 6 * (octave - 1) + 7, 0);
        if (natural && is({C, F, A})) add(((step + 74) % 7) + 6 * ((step - 3) / 7) + 2, 0);
        if ((natural && is({D, F})) || (flat && letter == B))
            add(((step + 71) % 7) + 6 * ((step - 6) / 7) + 3, 2);
    } else {
        if (natural && (is({B, D, F}) || (letter == A && octave >= 0)))
            add(((step + 71) % 7) + 8 * ((step + 1) / 7) - 1, 0);
        if ((natural && (is({E, G}) || (letter == C && octave < 2))) || (flat && letter == B))
            add(letter + 8 * octave - 2, 0);
        if ((natural && (is({C, A}) || (letter == F && octave < 2))) || (flat && letter == E))
            add(((step + 74) % 7) + 8 * ((step - 3) / 7) - 1, 2);
    }
    return out;
}

// Tries each of the 2^n combinations, which is why more than 12 notes give up with 0, the first
// candidates. A note without candidates rules out every combination, so the rest of the chord then
// takes its first candidates as well.
int HarmonicaChoice(const std::vector<std::vector<THarmonicaCandidate>>& candidates) {
    const int n = int(candidates.size());
    if (n > 12) return 0;
    int best = 0, bestScore = 0;
    // Needed beside the score, which can fall to 0 or below.
    bool found = false;
    for (int k = 0; k < (1 << n); ++k) {
        std::vector<const THarmonicaCandidate*> chosen;
        bool ok = true;
        for (int i = 0; i < n && ok; ++i) {
            const size_t c = size_t((k >> i) & 1);
            ok = c < candidates[size_t(i)].size();
            if (ok) chosen.push_back(&candidates[size_t(i)][c]);
        }
        if (!ok) continue;
        const int score = Score(chosen);
        if (!found || score > bestScore) {
            found = true;
            best = k;
            bestScore = score;
        }
    }
    return found ? best : 0;
}

void StartHarmonicaRun() {
    alerted = false;
}

bool HarmonicaEntry(TMiscKernel&, TEntryStep& step) {
    EXENTRY& e = step.Entry();
    const int count = NoteCount(e);
    if (!(e.flags & EF_NOTE) || count == 0) return false;
    const bool pull = SmS.HasMAShape(step.measure, step.staff, e.elldur + 64, kPullShape);
    if (e.flags & kLyricsFlag) RenameBassSyllables(e, pull);
    std::vector<std::vector<THarmonicaCandidate>> candidates;
    bool untranslatable = false;
    for (int n = 0; n < count; ++n) {
        short alteration = 0;
        // Pitches are read for the whole chord first, since the rewrite below overwrites the step
        // and alteration they come from.
        const int s = GetNormTCD(e.notes[n], step.concertKey, step.displayedKey, false, nullptr, &alteration);
        candidates.push_back(HarmonicaCandidates(s, alteration, pull));
        untranslatable = untranslatable || candidates.back().empty();
    }
    // Once a run: a score full of such notes would otherwise ask for a click per note.
    if (untranslatable && !alerted) {
        alerted = true;
        _AlertMessage(0, AnsiString("Could not translate a note in measure %1."),
                      AnsiString(eu16string(L"In Takt %1 konnte ein Ton nicht übersetzt werden.")), 0,
                      step.measure);
    }
    const int choice = HarmonicaChoice(candidates);
    for (int n = 0; n < count; ++n) {
        const auto& c = candidates[size_t(n)];
        if (c.empty()) continue;
        const size_t pick = size_t((choice >> n) & 1) < c.size() ? size_t((choice >> n) & 1) : 0;
        EXNOTE& note = e.notes[n];
        note.harmLev = int16_t(c[pick].position);
        note.harmAlt = int16_t(c[pick].marker);
        note.flags = c[pick].marker != 0 ? note.flags | kMarkerFlag : note.flags & ~kMarkerFlag;
        note.flags |= kHarmonicaFlag;
    }
    for (int n = 0; n + 1 < count; ++n) {
        const EXNOTE& note = e.notes[n];
        const int gap = std::abs(e.notes[n + 1].harmLev - note.harmLev);
        // Compares the rewritten steps, so it must follow the loop above. A marker is moved when
        // the next note is 2 to 6 steps away.
        if (note.harmAlt != 2 || gap < 2 || gap > 6) continue;
        EDTAccidentalMods2012 mod{};
        short inci = 0;
        // An existing record is loaded and saved back so its other fields survive; otherwise a new
        // one is added.
        const bool found = fx_loadaccidentalmod(int(e.entryNumber), short(note.noteID), mod, inci);
        mod.noteID = note.noteID;
        mod.axdisp = -29;
        if (found)
            fx_saveaccidentalmod(int(e.entryNumber), mod, inci);
        else
            fx_addaccidentalmod(int(e.entryNumber), mod);
        e.flags |= EF_NOTEDETAIL;
    }
    return true;
}
