// Record comparisons by their significant fields.
#include "recordequals.h"

namespace {

// Decides whether two records match by comparing chosen fields, so chords that differ only
// elsewhere still count as equal. One template serves both chord layouts, since they share the
// field names it reads; the instrument definition and generic comparisons work on their own.
template <typename Chord> bool SameChord(const Chord& a, const Chord& b) {
    // Copies: the records are packed, so their fields are read by value.
    const int16_t a0 = a.word0, a2 = a.word2, a4 = a.word4, b0 = b.word0, b2 = b.word2, b4 = b.word4;
    const uint16_t a18 = a.word18, b18 = b.word18;
    return a0 == b0 && a2 == b2 && a4 == b4 && a18 == b18;
}

} // namespace

bool ChordEquals(const EDTChord& a, const EDTChord& b) {
    return SameChord(a, b);
}

bool ChordEquals(const EDTChord2010& a, const EDTChord2010& b) {
    return SameChord(a, b);
}

bool InstDefEquals(const EDTInstDefinition& a, const EDTInstDefinition& b) {
    const int16_t a0 = a.word0, a2 = a.word2, a4 = a.word4, a6 = a.word6;
    const int16_t b0 = b.word0, b2 = b.word2, b4 = b.word4, b6 = b.word6;
    return a0 == b0 && a2 == b2 && a4 == b4 && a6 == b6;
}

// A single differing word is enough to make the records unequal.
bool GenericEquals(const EDTGeneric& a, const EDTGeneric& b) {
    for (int i = 0; i < 6; ++i)
        if (int16_t(a.words[i]) != int16_t(b.words[i])) return false;
    return true;
}
