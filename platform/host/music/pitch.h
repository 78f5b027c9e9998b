// Pitches: a note's harmonic level and alteration in a key as a MIDI key, and MIDI keys as names.
//
// A harmonic level counts diatonic steps from the key's tonic in the octave from middle C up (C4 = MIDI 60),
// so level 0 is C4 in C major, G4 in G major, A4 in A minor, B-flat 4 in B-flat major. Alteration 0 is the
// pitch the key signature gives; each unit raises or lowers by one semitone.
//
// Names: a letter A-G (either case), then any number of '#' (+1) or 'b' (-1) ('x' counts +2), then an
// optional octave (a number, negative allowed; missing = octave 4). Middle C is C4, so MIDI = 12 x (octave
// + 1) + pitch class. Spaces around the name are allowed. Written names use sharps (style 1) or flats
// (style 2); style 0 writes the MIDI number.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "pdk_records_frames.h"

namespace host::music {

// Diatonic step from middle C (C4 = 0) of a harmonic level in a key.
int levelToStep(int level, int keyWord);

// MIDI key of a level and alteration in a key (not limited to 0..127).
int noteToMidi(int level, int alteration, int keyWord);

// The MIDI key of a diatonic step from middle C with an absolute alteration (0 = natural).
int stepToMidi(int step, int alteration);

// A level and alteration stored against one key, re-expressed against another by the pitch they
// sound: the same letter, octave and accidental (E4 is level 2 in C major and -2 in G major). Music
// the host moves between measures goes through these, so that a key change does not move its pitch.
void levelToKey(int* level, int* alteration, int fromKey, int toKey);
// Every note of the entry, a rest's placing notes too (so that it keeps its place).
void entryToKey(EXENTRY& entry, int fromKey, int toKey);

std::string midiToName(int midi, int style);
std::optional<int> nameToMidi(std::string_view text);

// Reads '#' (+1), 'b' (-1) and 'x' (+2) from text[*at] on, moving *at past them; nothing when the sum
// leaves -limit..limit.
std::optional<int> readAccidentals(std::string_view text, size_t* at, int limit);

} // namespace host::music
