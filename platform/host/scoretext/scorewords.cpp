// Readings and writings of the score text's words.
#include "scoretext/scorewords.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "music/keysignature.h"
#include "music/pitch.h"
#include "texts/quotedtext.h"

namespace host::scoretext {

namespace {

// A denominator b lasts 4096 / b EDU, so 4 gives 1024 and 128 gives 32.
constexpr int kBases[] = {1, 2, 4, 8, 16, 32, 64, 128};
// A letter's index is its diatonic step above C. Pitches and kMajorSharps both rely on this order,
// so the two tables must change together.
constexpr char kLetters[] = "CDEFGAB";
// Sharps of the major key on each letter C..B (the circle of fifths).
constexpr int kMajorSharps[7] = {0, 2, 4, -1, 1, 3, 5};

struct ClefName {
    const char* name;
    int clef;
};
constexpr ClefName kClefs[] = {{"treble", 0},     {"alto", 1},      {"tenor", 2},  {"bass", 3},
                               {"percussion", 4}, {"treble8vb", 5}, {"bass8vb", 6}};

struct NamedWord {
    const char* name;
    uint16_t word;
};
// Written pitch above concert: a major second, a minor third, a major sixth, a perfect fifth.
const NamedWord kTranspositions[] = {{"Bb", KeyTransposition(2, 1)},
                                     {"A", KeyTransposition(-3, 2)},
                                     {"Eb", KeyTransposition(3, 5)},
                                     {"F", KeyTransposition(1, 4)}};

// Only capitals match, which keeps the flat sign b apart from the note B.
int LetterIndex(char c) {
    for (int i = 0; i < 7; ++i)
        if (kLetters[i] == c) return i;
    return -1;
}

} // namespace

// Takes the whole text or nothing, so trailing characters refuse it. The 18-character limit keeps
// values well inside long long.
std::optional<long long> ReadInteger(std::string_view text) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    // std::from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over by
    // hand.
    size_t start = text[0] == '+' ? 1 : 0;
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || start == text.size()) return std::nullopt;
    return value;
}

std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto next = static_cast<unsigned char>(i + 1 < text.size() ? text[i + 1] : '\0');
        // U+0080..U+009F are the byte 0xC2 followed by 0x80..0x9F in UTF-8. At the end of the text
        // next is NUL, which cannot match.
        const bool c1 = c == 0xC2 && next >= 0x80 && next < 0xA0;
        if (c < 0x20 || c == 0x7F || c1) {
            // A control character would end the line (a line break) or act on the terminal the text
            // is shown on (an escape sequence, U+0080..U+009F too); the reader takes \xNN back.
            AppendEscapedByte(out, c);
            if (c1) {
                AppendEscapedByte(out, next);
                // The second byte has been written already; without this step the loop would write
                // it again.
                ++i;
            }
            continue;
        }
        // A direction control would make the line read otherwise than it is written.
        if (const char32_t control = LayoutControlAt(std::string_view(text).substr(i))) {
            AppendEscapedCharacter(out, control);
            // With the loop's own step this passes three bytes, the UTF-8 length of a control such
            // as U+202E.
            i += 2;
            continue;
        }
        if (c == '"' || c == '\\') out += '\\';
        out += char(c);
    }
    return out + "\"";
}

// The prefix and at least one digit are required, and 18 characters leave 16 digits, exactly 64
// bits. The prefix is skipped by hand because std::from_chars does not take it in base 16.
std::optional<unsigned long long> ReadHex(std::string_view text) {
    if (text.size() < 3 || text.size() > 18 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return std::nullopt;
    unsigned long long value = 0;
    auto [end, ec] = std::from_chars(text.data() + 2, text.data() + text.size(), value, 16);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string WriteHex(unsigned long long value) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%llX", value);
    return buffer;
}

// Gives the duration in EDU, either counted out after an e or as a note value with dots. Both
// forms refuse a sign, which ReadInteger alone would let through.
std::optional<int> ReadDuration(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text[0] == 'e') {
        auto v = ReadInteger(text.substr(1));
        if (!v || text.size() < 2 || text[1] == '-' || text[1] == '+' || *v < 1 || *v > 32767)
            return std::nullopt;
        return int(*v);
    }
    size_t dots = 0;
    while (dots < text.size() && text[text.size() - 1 - dots] == '.')
        ++dots;
    // The dots are cut off first; a text of dots alone leaves nothing here, and ReadInteger
    // refuses that.
    auto base = ReadInteger(text.substr(0, text.size() - dots));
    if (!base || text[0] == '+' || text[0] == '-') return std::nullopt;
    for (int b : kBases) {
        if (*base != b) continue;
        int value = 4096 / b, add = value;
        for (size_t d = 0; d < dots; ++d) {
            // Each dot adds half of what was added before, so 4. is 1024 + 512 = 1536. An odd
            // addition has no whole half: 128 lasts 32 and takes five dots (16, 8, 4, 2, 1), and a
            // sixth is refused.
            if (add % 2) return std::nullopt;
            add /= 2;
            value += add;
        }
        if (value > 32767) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

// Tries each base with up to six dots until the sum meets or passes edu. For 768, base 8 starts at
// 512 and one dot reaches 768, giving 8. with its dot. A length that no such value meets is
// written as a plain EDU count, for example e1000.
std::string WriteDuration(int edu) {
    for (int b : kBases) {
        int value = 4096 / b, add = value;
        std::string text = std::to_string(b);
        for (int dots = 0; dots <= 6 && value <= edu; ++dots) {
            if (value == edu) return text;
            if (add % 2) break;
            add /= 2;
            value += add;
            text += '.';
        }
    }
    return "e" + std::to_string(edu);
}

// A unit common to both sides is written once, as in 3:2/8; otherwise each side names its own, as
// in 3/8:1/4.
std::string WriteTuplet(int count, int unit, int refCount, int refUnit) {
    if (unit == refUnit)
        return std::to_string(count) + ":" + std::to_string(refCount) + "/" + WriteDuration(unit);
    return std::to_string(count) + "/" + WriteDuration(unit) + ":" + std::to_string(refCount) + "/" +
           WriteDuration(refUnit);
}

// Reads a pitch from the front of the text and leaves the rest to the caller: used receives the
// number of characters taken, and only on success.
std::optional<Pitch> ReadPitch(std::string_view text, size_t* used) {
    if (text.empty()) return std::nullopt;
    int letter = LetterIndex(text[0]);
    if (letter < 0) return std::nullopt;
    size_t i = 1;
    auto alteration = music::readAccidentals(text, &i, 32);
    if (!alteration) return std::nullopt;
    size_t digits = i;
    if (digits < text.size() && text[digits] == '-') ++digits;
    size_t first = digits;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    // At least one digit must follow the accidentals, and the octave may take four characters, its
    // minus sign included.
    if (digits == first || digits - i > 4) return std::nullopt;
    auto octave = ReadInteger(text.substr(i, digits - i));
    if (!octave || *octave < -100 || *octave > 100) return std::nullopt;
    *used = digits;
    // Steps count from middle C, so G5 is 4 + 7 * (5 - 4) = 11 and B3 is 6 - 7 = -1.
    return Pitch{letter + 7 * (int(*octave) - 4), *alteration};
}

std::string WritePitch(const Pitch& pitch) {
    // Steps below middle C are negative, so the division must round down: -1 gives letter index 6
    // and octave -1 + 4 = 3, which is B3. Truncating division would index before the table.
    std::string text(1, kLetters[music::floorMod(pitch.step, 7)]);
    for (int a = 0; a < pitch.alteration; ++a)
        text += '#';
    for (int a = 0; a > pitch.alteration; --a)
        text += 'b';
    return text + std::to_string(music::floorDiv(pitch.step, 7) + 4);
}

std::optional<int> ReadKey(std::string_view text) {
    bool minor = !text.empty() && text.back() == 'm';
    if (minor) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    int sharps;
    // A count is the signature itself, so -3m means three flats in minor, with no shift for the
    // mode.
    if (auto n = ReadInteger(text)) {
        if (*n < -7 || *n > 7) return std::nullopt;
        sharps = int(*n);
    } else {
        int letter = LetterIndex(text[0]);
        if (letter < 0 || text.size() > 2) return std::nullopt;
        int accidental = text.size() == 2 ? (text[1] == '#' ? 1 : text[1] == 'b' ? -1 : 99) : 0;
        if (accidental == 99) return std::nullopt;
        // A minor key has three sharps fewer than the major key on the same letter: F#m is -1 + 7
        // - 3 = 3. G# would need 1 + 7 = 8 and is refused below.
        sharps = kMajorSharps[letter] + 7 * accidental - (minor ? 3 : 0);
        if (sharps < -7 || sharps > 7) return std::nullopt;
    }
    return music::encodeKey(sharps, minor);
}

// A key is named only if encoding it again gives the same low 16 bits; other words are written in
// hex so that no bit is lost.
std::string WriteKey(int keyWord) {
    music::KeySig key = music::decodeKey(keyWord);
    if (!key.linear || key.sharps < -7 || key.sharps > 7 ||
        (keyWord & 0xFFFF) != music::encodeKey(key.sharps, key.minor))
        return "word " + WriteHex(unsigned(keyWord) & 0xFFFF);
    // Undoes the minor shift of ReadKey: no sharps in minor becomes 3, the letter A, written Am.
    int major = key.sharps + (key.minor ? 3 : 0);
    for (int letter = 0; letter < 7; ++letter) {
        // Naturals cover -1..5 sharps, sharpened letters 6..12 and flattened ones -8..-2. The
        // ranges do not overlap, so a count has one name whatever the search order.
        for (int accidental : {0, 1, -1}) {
            if (kMajorSharps[letter] + 7 * accidental != major) continue;
            std::string name(1, kLetters[letter]);
            if (accidental) name += accidental > 0 ? '#' : 'b';
            return key.minor ? name + "m" : name;
        }
    }
    return std::to_string(key.sharps) + (key.minor ? "m" : "");
}

std::optional<int> ReadClef(std::string_view text) {
    for (const auto& c : kClefs)
        if (text == c.name) return c.clef;
    auto n = ReadInteger(text);
    if (n && *n >= 0 && *n <= 15) return int(*n);
    return std::nullopt;
}

std::string WriteClef(int clef) {
    for (const auto& c : kClefs)
        if (c.clef == clef) return c.name;
    return std::to_string(clef);
}

// Each part is kept as six bits in two's complement, so -3 sharps and 2 steps give 61 | 128 =
// 0xBD. The top four bits stay clear, which is how WriteTransposition knows this form.
uint16_t KeyTransposition(int sharps, int steps) {
    return uint16_t((sharps & 63) | ((steps & 63) << 6));
}

// The 0x2000 bit marks the chromatic form, with steps in the low byte and the alteration in the
// four bits above: -1 and 1 give 0x21FF.
uint16_t ChromaticTransposition(int steps, int alteration) {
    return uint16_t(0x2000 | (steps & 0xFF) | ((alteration & 0xF) << 8));
}

std::optional<uint16_t> NamedTransposition(std::string_view name) {
    if (name == "none") return uint16_t(0);
    for (const auto& t : kTranspositions)
        if (name == t.name) return t.word;
    return std::nullopt;
}

// Names are tried before the general forms, so a word that has a name is never written as key. A
// word of neither form is kept whole in hex.
std::string WriteTransposition(uint16_t word) {
    if (word == 0) return "none";
    for (const auto& t : kTranspositions)
        if (word == t.word) return t.name;
    music::Transposition t = music::decodeTransposition(word);
    if (!(word & 0xF000)) return "key " + std::to_string(t.keyOffset) + " " + std::to_string(t.steps);
    if ((word & 0xF000) == 0x2000)
        return "chromatic " + std::to_string(t.steps) + " " + std::to_string(t.alteration);
    return "word " + WriteHex(word);
}

namespace {
// The index is the note ID the word stands for: saved is 0, resaved is 1.
constexpr const char* kSavedWords[] = {"saved", "resaved"};
// The record a save gives a rest without a note, with that note ID.
EXNOTE SavedRestNote(int id) {
    EXNOTE note;
    note.noteID = uint16_t(id);
    // The ID stands in the flags' upper half as well as in noteID, as far as NF_IDCOPY lets it
    // through.
    note.flags = NF_CREATED | ((uint32_t(id) << 16) & NF_IDCOPY);
    return note;
}
} // namespace

// Only a rest at its default place with exactly one note qualifies, and that note must equal the
// one SavedRestNote makes for ID 0 or 1 in all four compared fields.
std::optional<int> SavedRestID(const EXENTRY& e) {
    if ((e.flags & EF_NOTE) || !(e.flags & EF_RESTDEFAULT) || e.numNotes != 1) return std::nullopt;
    const EXNOTE& n = e.notes[0];
    for (int id : {0, 1}) {
        const EXNOTE saved = SavedRestNote(id);
        if (n.harmLev == saved.harmLev && n.harmAlt == saved.harmAlt && n.noteID == saved.noteID &&
            n.flags == saved.flags)
            return id;
    }
    return std::nullopt;
}

std::optional<int> SavedMeasureID(const std::vector<EXENTRY>& entries) {
    int count[2] = {0, 0};
    for (const EXENTRY& e : entries) {
        // GiveSavedRestsTheirNote fills every entry without a note, so a measure holding one
        // cannot carry the word: that entry would come back with a note it did not have.
        if (e.numNotes <= 0) return std::nullopt;
        if (auto id = SavedRestID(e)) ++count[*id];
    }
    if (count[0] + count[1] == 0) return std::nullopt;
    // The more frequent ID wins and a tie gives 0, so one rest of each kind yields saved.
    return count[1] > count[0] ? 1 : 0;
}

const char* SavedMeasureWord(int id) {
    return kSavedWords[id ? 1 : 0];
}

std::optional<int> ReadSavedMeasureWord(std::string_view word) {
    for (int id : {0, 1})
        if (word == kSavedWords[id]) return id;
    return std::nullopt;
}

void GiveSavedRestsTheirNote(std::vector<EXENTRY>& entries, int id) {
    for (EXENTRY& e : entries) {
        // Entries that already have notes, rests placed by their notes among them, keep them.
        if (e.numNotes != 0) continue;
        e.numNotes = 1;
        e.notes[0] = SavedRestNote(id);
    }
}

// The measure's length is the latest end of an entry, not the sum of durations, since entries may
// overlap. The lists are paired by index, the start coming from placed and the duration from
// derived: a start of 2048 lasting 1024 ends at 3072. Without entries the length is 0.
int64_t MeasureLength(const std::vector<EXENTRY>& placed, const std::vector<EXENTRY>& derived) {
    int64_t length = 0;
    for (size_t i = 0; i < placed.size() && i < derived.size(); ++i)
        length = std::max(length, int64_t(placed[i].elldur) + derived[i].actdur);
    return length;
}

} // namespace host::scoretext
