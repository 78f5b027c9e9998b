// Interval arithmetic on spelled pitches: a diatonic step (the note's level, counted from the key's
// tonic) with an alteration, moved by an interval written as text ("+maj3", "-dia2", "+4").
// Shared by the Transpose tool and chord renaming.
#pragma once
#include "ansistring.h"

// Semitones of a spelled pitch above the tonic of the key's octave 0: 12 per octave of the step,
// the key's scale for the step's degree (natural minor in a minor key, else major), plus the
// alteration. Key 0 is C major, where the level is the step from C.
int ChromaticPitch(int step, int alteration, short key = 0);

// Moves one pitch by the interval text in place. `unitsPerSemitone` is 2 when alterations count in
// quarter tones. False, with the pitch unchanged, when the text names no interval (no number, 0, two
// keywords, a major or minor perfect interval) or when no spelling within three units of alteration
// reaches the target.
bool iTranspose(int& step, int& alteration, AnsiString interval, bool normalise, int unitsPerSemitone,
                short key = 0);

// A key whose alterations count in smaller units than semitones: any key the host does not
// predefine.
bool IsEditableKey(short key);
