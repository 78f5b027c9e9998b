// Key signatures as the host reads and writes them: the 16-bit key word, the accidentals a key puts on
// each diatonic degree, and the key a transposing staff displays.
//
// Key word: low byte signed = sharps (+) or flats (-); high byte = mode (0 major, 1 minor). A word with
// any of 0xC000 set is a non-standard key: the host treats it as having no accidentals and tonic C.
// A plain negative int (-2 for two flats, sign-extended) is read as the same major key.
#pragma once
#include <cstdint>

namespace host::music {

struct KeySig {
    int sharps = 0;     // signed count, -7..7 for the standard keys (larger counts give double accidentals)
    bool minor = false; // mode 1
    bool linear = true; // false for a non-standard key
};

KeySig decodeKey(int keyWord);
int encodeKey(int sharps, bool minor); // the 16-bit word as a non-negative int

// Floor division and a remainder in 0..b-1 for b > 0.
int floorDiv(int a, int b);
int floorMod(int a, int b);

// Diatonic step (0..6 from C) of the key's tonic: sharps x 4, plus 5 in minor, modulo 7.
int tonicStep(const KeySig& key);

// Semitones the key adds to diatonic degree 0..6 (C..B): +1 per sharp on it, -1 per flat.
int keyAccidental(const KeySig& key, int degree);

// Staff transposition word (staff spec +20): 0x2000 chromatic (low byte signed diatonic steps, bits 8-11
// signed alteration); otherwise key transposition (bits 0-5 signed key offset in sharps, bits 6-11
// signed diatonic steps); 0x4000 keeps the written key as computed (no enharmonic wrap).
struct Transposition {
    bool chromatic = false;
    int steps = 0;      // diatonic steps from concert to written pitch
    int keyOffset = 0;  // key form: sharps added to the concert key
    int alteration = 0; // chromatic form: semitone alteration of the interval
    bool keepKey = false;
};
Transposition decodeTransposition(uint16_t word);

// The key a staff with this transposition word shows for a concert key. A chromatic transposition shows
// the concert key; a key transposition adds its offset and, unless the word keeps the key, wraps a key
// of more than seven sharps or flats to its enharmonic twelve fifths away. Mode is kept.
int displayedKey(int concertKeyWord, uint16_t transpositionWord);

// The key a staff's notes are stored against in a measure: its concert key there, which in this host
// is the measure's for every staff (0 for a measure the document lacks).
int storedKey(int measure, int staff);

} // namespace host::music
