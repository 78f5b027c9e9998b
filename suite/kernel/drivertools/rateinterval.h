// Pitch-class and step distances, how well a spelled interval fits its sound, and the mode tests of
// key-signature words, shared by the tools that respell notes.
#pragma once
#include "pdk_records_frames.h"

// (a - b) mod 12 in 0..11 and (a - b) mod 7 in 0..6.
int dPitch(int a, int b);
int dSteps(int a, int b);
// 1 when the spelled interval of a and b has its usual size for a unison, second, third or fourth
// (or their inversions, the augmented fourth included), -1 when spelling and sound go opposite
// ways, else 0.
int RateInterval(const EXNOTE& a, int midiA, const EXNOTE& b, int midiB);
// The mode byte of a linear key; true for a linear major or minor key.
int GetLinearKeyMode(short key);
bool IsPredefinedKey(short key);
