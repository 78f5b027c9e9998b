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

namespace host::music {

// Diatonic step from middle C (C4 = 0) of a harmonic level in a key.
int levelToStep(int level, int keyWord);

// MIDI key of a level and alteration in a key (not limited to 0..127).
int noteToMidi(int level, int alteration, int keyWord);

// The MIDI key of a diatonic step from middle C with an absolute alteration (0 = natural).
int stepToMidi(int step, int alteration);

std::string midiToName(int midi, int style);
std::optional<int> nameToMidi(std::string_view text);

// Reads '#' (+1), 'b' (-1) and 'x' (+2) from text[*at] on, moving *at past them; nothing when the sum
// leaves -limit..limit.
std::optional<int> readAccidentals(std::string_view text, size_t* at, int limit);

} // namespace host::music
