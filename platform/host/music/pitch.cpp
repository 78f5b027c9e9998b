// MIDI keys of notes in a key, and pitch names.
#include "music/pitch.h"
#include "music/keysignature.h"

#include "store/kitcalls.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace host::music {

namespace {
// Semitones above C of the seven natural steps, indexed by step modulo 7.
constexpr int kMajorSemitones[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr const char* kSharpNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
constexpr const char* kFlatNames[12] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
// Pitch classes of the letters A..G.
constexpr int kLetterClass[7] = {9, 11, 0, 2, 4, 5, 7};
} // namespace

int levelToStep(int level, int keyWord) {
    return level + tonicStep(decodeKey(keyWord));
}

// Floor division keeps steps below middle C right: step -1 is octave -1 and degree 6, so 60 - 12 +
// 11 = 59. Truncating division would give octave 0 and a negative table index.
int stepToMidi(int step, int alteration) {
    return 60 + 12 * floorDiv(step, 7) + kMajorSemitones[floorMod(step, 7)] + alteration;
}

// The key's accidental is looked up by the letter reached, not by the level. Level 6 in G major is
// step 10, an F; the key sharpens it, so the result is 60 + 12 + 5 + 1 = 78.
int noteToMidi(int level, int alteration, int keyWord) {
    KeySig key = decodeKey(keyWord);
    int step = level + tonicStep(key);
    return stepToMidi(step, keyAccidental(key, floorMod(step, 7)) + alteration);
}

// The step and the absolute accidental are the fixed points between the two keys. Level 6,
// alteration 0 in G major is step 10 with one sharp, which becomes level 10, alteration 1 in C
// major. keyAccidental reduces the step modulo 7 itself.
void levelToKey(int* level, int* alteration, int fromKey, int toKey) {
    const KeySig from = decodeKey(fromKey), to = decodeKey(toKey);
    const int step = *level + tonicStep(from);
    const int absolute = keyAccidental(from, step) + *alteration;
    *level = step - tonicStep(to);
    *alteration = absolute - keyAccidental(to, step);
}

void entryToKey(EXENTRY& entry, int fromKey, int toKey) {
    // The count comes from the entry, so it is clamped to keep the loop inside the notes array.
    for (int k = 0; k < std::clamp<int>(entry.numNotes, 0, EXENTRY_MAX_NOTES); ++k) {
        int level = entry.notes[k].harmLev, alteration = entry.notes[k].harmAlt;
        levelToKey(&level, &alteration, fromKey, toKey);
        // The sums are made in int and saturate on the way back, so an extreme level cannot wrap
        // round to the other sign.
        entry.notes[k].harmLev = int16_t(std::clamp(level, -32768, 32767));
        entry.notes[k].harmAlt = int16_t(std::clamp(alteration, -32768, 32767));
    }
}

// Any style other than 0 and 2 writes sharps. Key 61 gives "C#4" or "Db4"; floor arithmetic
// carries on below zero, where -1 is "B-2".
std::string midiToName(int midi, int style) {
    if (style == 0) return std::to_string(midi);
    int pc = floorMod(midi, 12);
    int octave = floorDiv(midi, 12) - 1;
    return std::string(style == 2 ? kFlatNames[pc] : kSharpNames[pc]) + std::to_string(octave);
}

// The limit is tested after each character, not on the final sum: with limit 2, "###bb" fails at
// the third sharp although it adds up to 1. On failure *at stays on the character that broke the
// limit.
std::optional<int> readAccidentals(std::string_view text, size_t* at, int limit) {
    int alteration = 0;
    size_t& i = *at;
    for (; i < text.size(); ++i) {
        if (text[i] == '#')
            alteration += 1;
        else if (text[i] == 'b')
            alteration -= 1;
        else if (text[i] == 'x')
            alteration += 2;
        else
            break;
        if (alteration > limit || alteration < -limit) return std::nullopt;
    }
    return alteration;
}

std::optional<int> nameToMidi(std::string_view text) {
    size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    while (n > i && text[n - 1] == ' ')
        --n;
    if (i >= n) return std::nullopt;
    // The first character is always the letter, so a leading 'b' is the note B and only later ones
    // are flats: "bb" is B-flat 4, 60 + 11 - 1 = 70.
    char letter = text[i] >= 'a' && text[i] <= 'z' ? char(text[i] - 'a' + 'A') : text[i];
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int pc = kLetterClass[letter - 'A'];
    ++i;
    // The view is cut only at its end, which drops trailing spaces while keeping `i` a valid index
    // into `text`.
    auto alteration = readAccidentals(text.substr(0, n), &i, 12);
    if (!alteration) return std::nullopt;
    int octave = 4;
    if (i < n) {
        // At most four characters of octave are accepted, which keeps the multiplication below far
        // from overflowing.
        if (n - i > 4) return std::nullopt;
        auto [end, ec] = std::from_chars(text.data() + i, text.data() + n, octave);
        // The number must use up the rest of the name, so "C4#" is refused instead of being read
        // as C4.
        if (ec != std::errc() || end != text.data() + n) return std::nullopt;
    }
    return 12 * (octave + 1) + pc + *alteration;
}

} // namespace host::music

// The kit's pitch calls.

namespace {
int16_t clamp16(int v) {
    return int16_t(std::clamp(v, -32768, 32767));
}
} // namespace

extern "C" int16_t FX_NoteToMidi(const EXNOTE* note, int32_t key, uint32_t) {
    HOST_KIT_CALL(FX_NoteToMidi);
    if (!note) return 0;
    return clamp16(host::music::noteToMidi(note->harmLev, note->harmAlt, key));
}

// A name too long for the buffer is cut, still terminated, and reported as 0: size 3 receives "C#"
// of "C#4". Callers must not take 0 to mean the buffer was left alone.
extern "C" fxresult FX_MidiNoteToString(int16_t midiKey, char* buffer, int32_t size, int16_t style,
                                        uint32_t) {
    HOST_KIT_CALL(FX_MidiNoteToString);
    if (!buffer || size < 1) return 0;
    std::string name = host::music::midiToName(midiKey, style);
    size_t n = std::min(name.size(), size_t(size - 1));
    std::memcpy(buffer, name.data(), n);
    buffer[n] = 0;
    return n == name.size() ? 1 : 0;
}

extern "C" int16_t FX_StringToMidiNote(const char* text, uint32_t) {
    HOST_KIT_CALL(FX_StringToMidiNote);
    if (!text) return 0;
    // The scan is bounded; a length of 256 means no terminator was met within the bound, and such
    // a text is refused.
    size_t length = strnlen(text, 256);
    if (length == 256) return 0;
    auto midi = host::music::nameToMidi(std::string_view(text, length));
    // 0 is both the failure value and the genuine key 0 ("C-1"), so a caller cannot tell the two
    // apart from the result.
    return midi && *midi >= 0 && *midi <= 127 ? int16_t(*midi) : 0;
}
