// Interval arithmetic on spelled pitches, moved by interval texts such as "+maj3".
#include "transposition.h"

#include "fxutilpitch.h"
#include "rateinterval.h"

namespace {

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
// A spelling is kept once its alteration lies within this many units.
constexpr int kMaxAlteration = 3;
constexpr int kRespellRounds = 8;

int FloorDiv7(int v) {
    return v >= 0 ? v / 7 : -((-v + 6) / 7);
}

bool IsMinor(short key) {
    return IsLinearKey(key) && GetKeyMode(key) == 1;
}

// Semitones of the unaltered step.
int Natural(int step, short key) {
    const int* scale = IsMinor(key) ? kMinor : kMajor;
    const int octave = FloorDiv7(step);
    return 12 * octave + scale[step - 7 * octave];
}

// Removes the first occurrence of the keyword; true when it was there.
bool TakeKeyword(AnsiString& text, const char* keyword) {
    const int at = text.Pos(keyword);
    if (at == 0) return false;
    text.Delete(at, 3);
    return true;
}

} // namespace

int ChromaticPitch(int step, int alteration, short key) {
    return Natural(step, key) + alteration;
}

bool iTranspose(int& step, int& alteration, AnsiString interval, bool normalise, int unitsPerSemitone,
                short key) {
    int alt = alteration > 7 ? alteration - 16 : alteration;
    alteration = alt;
    const bool hasMinus = interval.Pos("-") != 0;
    const bool dia = TakeKeyword(interval, "dia");
    const bool maj = TakeKeyword(interval, "maj");
    const bool min = TakeKeyword(interval, "min");
    const bool aug = TakeKeyword(interval, "aug");
    const bool dim = TakeKeyword(interval, "dim");
    if (int(dia) + int(maj) + int(min) + int(aug) + int(dim) >= 2) return false;
    const long n = StrToIntDef(interval, 0);
    // Beyond a few hundred octaves no pitch can be written; such a text is no interval.
    if (n == 0 || n > 7000 || n < -7000) return false;
    const int s = n > 0 ? int(n) - 1 : int(n) + 1;
    const int simple = (s < 0 ? -s : s) % 7;
    const int octaves = s / 7;

    int newStep = step + s;
    if (!dia) {
        int semitones = kMajor[simple];
        if (simple == 0 || semitones == 5 || semitones == 7) {
            if (maj || min) return false;
            semitones += int(aug) - int(dim);
        } else {
            semitones += int(aug) - int(min) - 2 * int(dim);
        }
        const int u = unitsPerSemitone < 1 ? 1 : unitsPerSemitone;
        const int distance = s > 0 ? semitones : s < 0 ? -semitones : hasMinus ? -semitones : semitones;
        // Everything in alteration units, so quarter tones stay quarter tones.
        const int target = (Natural(step, key) + 12 * octaves + distance) * u + alt;
        int newAlt = target - Natural(newStep, key) * u;
        if (u > 1) {
            int rounds = 0;
            while (newAlt < -kMaxAlteration || newAlt > kMaxAlteration) {
                if (++rounds > kRespellRounds) return false;
                newStep += newAlt < 0 ? -1 : 1;
                newAlt = target - Natural(newStep, key) * u;
            }
        }
        alt = newAlt;
    }
    if (normalise) newStep -= 7 * FloorDiv7(newStep);
    step = newStep;
    alteration = alt;
    return true;
}

bool IsEditableKey(short key) {
    return !IsPredefinedKey(key);
}
