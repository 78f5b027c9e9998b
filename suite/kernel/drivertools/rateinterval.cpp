// Interval arithmetic of the respelling tools.
#include "rateinterval.h"

#include "fxutilpitch.h"

namespace {
int Mod(int a, int b, int n) {
    // Reducing a and b first keeps the subtraction from overflowing. C++ remainders can be
    // negative, hence the loop: Mod(-1, 3, 7) gives -4, lifted to 3.
    int d = (a % n - b % n) % n;
    while (d < 0)
        d += n;
    return d;
}
int Sign(int v) {
    return (v > 0) - (v < 0);
}
} // namespace

int dPitch(int a, int b) {
    return Mod(a, b, 12);
}

int dSteps(int a, int b) {
    return Mod(a, b, 7);
}

int RateInterval(const EXNOTE& a, int midiA, const EXNOTE& b, int midiB) {
    const int levelA = a.harmLev, levelB = b.harmLev;
    // Notes on different steps that sound the same also give -1, since their pitch sign is 0.
    // Equal steps skip this test.
    if (levelA != levelB && Sign(levelA - levelB) != Sign(midiA - midiB)) return -1;
    int steps = dSteps(levelA, levelB);
    int semitones = dPitch(midiA, midiB);
    // Larger intervals are judged by their inversion: a fifth of 4 steps and 7 semitones becomes 3
    // and 5, which fits.
    if (steps > 3) {
        steps = 7 - steps;
        semitones = 12 - semitones;
    }
    switch (steps) {
    case 0:
        return semitones == 0;
    case 1:
        return semitones == 1 || semitones == 2;
    case 2:
        return semitones == 3 || semitones == 4;
    case 3:
        return semitones == 5 || semitones == 6;
    default:
        return 0;
    }
}

int GetLinearKeyMode(short key) {
    return (uint16_t(key) >> 8) & 0xFF;
}

bool IsPredefinedKey(short key) {
    return IsLinearKey(key) && GetLinearKeyMode(key) < 2;
}
