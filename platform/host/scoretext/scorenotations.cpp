// The chord and note-record lines of the score text: chord symbols of measures and entries, chord
// suffixes with their info records, and the per-note notehead, accidental and playback records;
// read from their words, built into records and dumped back.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "pdk_records_details.h"
#include "scoretext/scoretext.h"
#include "store/recordlayout.h"
#include "store/store.h"

namespace host::scoretext {

namespace {

using FT = FieldType;

constexpr EXTAG kMeasureChord = MAKETAG('S', 'D', 'C', 'h');
constexpr EXTAG kEntryChord = MAKETAG('E', '\x02', 'C', 'h');
constexpr EXTAG kSuffixElement = MAKETAG('S', 'O', 'I', 'V');
constexpr EXTAG kSuffixInfo = MAKETAG('o', 'n', 'I', 'K');
constexpr EXTAG kNotehead = MAKETAG('E', '\x02', 'c', 'n');
constexpr EXTAG kAccidental = MAKETAG('E', '\x02', 'A', 'h');
constexpr EXTAG kPlayback = TAG_PERFORMANCE_DATA;
// Sizes of the images built here. Both chord records share their first 10 bytes and differ only in
// the length of the tail: 20 bytes for a measure's chord, 10 for an entry's.
constexpr size_t kMeasureChordSize = 30, kEntryChordSize = 20, kElementSize = 16, kInfoSize = 34;
// Bits of the chord's root word, clear of the step in bits 0-4 and the alteration in bits 8-11.
// kShown has the same place in the bass word.
constexpr uint16_t kShown = 0x40, kHasSuffix = 0x2000;

// A per-note record: its keyword, tag, size, named fields and the first byte of its tail (the
// bytes no field names, written as hex when any is set).
struct NoteField {
    const char* name;
    uint16_t offset;
    FT type;
    // Affects writing only; Integer reads decimal and 0x numbers alike for any field.
    bool hex;
};
struct NoteKind {
    const char* keyword;
    EXTAG tag;
    size_t size;
    std::array<NoteField, 4> fields; // unused ones have no name
    // A tail equal to size means the record has none, as for playback; Note then refuses tail= and
    // Tail returns nothing.
    size_t tail;
    // Counts the named fields and takes that many from the front, so nameless entries must come
    // last in the array. The span points into this object and must not outlive it.
    auto Fields() const {
        return std::span(fields.begin(), size_t(std::count_if(fields.begin(), fields.end(),
                                                              [](const NoteField& f) { return f.name; })));
    }
};
// Bytes 0 and 1 of each kind hold the note ID, which is why the field offsets start at 2. Named
// fields and tail together cover the rest of the record, so no set byte is lost in a dump. A new
// row is parsed and dumped without further code, but its tag must be added to IsEntryNotation by
// hand.
const NoteKind kNoteKinds[] = {
    {"notehead",
     kNotehead,
     20,
     {{{"char", 6, FT::U32, true}, {"size", 2, FT::U16, false}, {"x", 4, FT::I16, false}, {}}},
     10},
    {"accidental",
     kAccidental,
     20,
     {{{"word2", 2, FT::I16, false}, {"word4", 4, FT::I16, false}, {"x", 6, FT::I16, false}, {}}},
     8},
    {"playback",
     kPlayback,
     10,
     {{{"w2", 2, FT::I16, false},
       {"w4", 4, FT::I16, false},
       {"key", 6, FT::I16, false},
       {"velocity", 8, FT::I16, false}}},
     10},
};

// Reads a whole word as a decimal or 0x number with an optional leading minus: "-0x10" gives -16,
// while "12a", a bare "0x" and the empty string give nothing.
std::optional<long long> Integer(std::string_view text) {
    bool negative = !text.empty() && text[0] == '-';
    if (negative) text.remove_prefix(1);
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    // from_chars reads a sign of its own: a second one would cancel the first.
    if (text.empty() || text[0] == '-') return std::nullopt;
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
    // from_chars stops quietly at the first character it can't use, so the end must be checked as
    // well as the error code, which catches overflow.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return negative ? -v : v;
}

// Thrown by the reading helpers and caught in ParseNotation. The at member is the index of the
// offending word among those after the keyword.
struct Bad {
    size_t at;
    std::string message;
};

// Both bounds are inclusive. The casts and WriteField calls that use the result depend on this
// check, since the bounds passed in are those of the target field.
long long Value(std::string_view text, long long low, long long high, size_t at, const char* what) {
    std::optional<long long> v = Integer(text);
    if (!v || *v < low || *v > high)
        throw Bad{at, std::string("expected ") + what + " (" + std::to_string(low) + " to " +
                          std::to_string(high) + ")"};
    return *v;
}

// Pads to the given number of digits but never cuts: 0x1F becomes 0x001F, and a full 32-bit value
// keeps its eight digits.
std::string Hex(uint32_t v, int digits = 4) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%0*X", digits, v);
    return buf;
}

// The bytes from `from` on as hex, empty when all are zero.
std::string Tail(const Bytes& image, size_t from) {
    // An image that ends at or before from has no tail; testing this first also keeps the iterator
    // arithmetic within the image.
    if (image.size() <= from ||
        std::all_of(image.begin() + long(from), image.end(), [](uint8_t b) { return b == 0; }))
        return "";
    return " tail=" + HexText(Bytes(image.begin() + long(from), image.end()));
}

void ReadTail(std::string_view text, Bytes& image, size_t from, size_t at) {
    Bytes tail;
    // The image must already have its full size, because the digits have to fill it exactly: an
    // entry chord's tail, from byte 10 of 20, needs 20 hex digits.
    if (!ParseHex(text, tail) || tail.size() != image.size() - from)
        throw Bad{at, "expected " + std::to_string(2 * (image.size() - from)) + " hex digits"};
    std::copy(tail.begin(), tail.end(), image.begin() + long(from));
}

// A chord's root or bass as the host keeps it: the step above the key's tonic (0..31), then its
// alteration as # or b repeated (-8..7).
uint16_t ChordPitch(std::string_view text, size_t at) {
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    const std::string_view signs = text.substr(digits);
    // With no signs at all both tests hold and the alteration is 0. A mix such as "#b" fails both
    // and is refused below.
    const bool sharps = signs.find_first_not_of('#') == std::string_view::npos;
    const bool flats = signs.find_first_not_of('b') == std::string_view::npos;
    const int alt = sharps ? int(signs.size()) : -int(signs.size());
    if (digits == 0 || (!sharps && !flats) || alt > 7 || alt < -8)
        throw Bad{at, "expected a step 0 to 31 with # or b (such as 6b)"};
    const int step = int(Value(text.substr(0, digits), 0, 31, at, "a step"));
    // The alteration is kept as four bits of two's complement: "6b" has alteration -1, stored as
    // 0xF, giving 0x0F06, and "3##" gives 0x0203.
    return uint16_t(step | ((alt & 0xF) << 8));
}

std::string PitchText(uint16_t word) {
    // Undoes the four-bit two's complement: 0xF becomes -1 and prints one b. Bits outside the step
    // and the alteration are ignored here; ChordText reports them as flags.
    const int a = (word >> 8) & 0xF, alt = a > 7 ? a - 16 : a;
    return std::to_string(word & 0x1F) + std::string(size_t(std::abs(alt)), alt > 0 ? '#' : 'b');
}

int16_t Word(const Bytes& image, size_t offset) {
    return int16_t(ReadField(image, uint16_t(offset), FT::I16));
}

// chord <staff>/<measure> | entry <n>, the root, then hidden, suffix=, bass=, hiddenbass, y=, word6=,
// flags=, bassflags=, tail=.
NotationRecord Chord(const std::vector<std::string>& w) {
    NotationRecord r;
    size_t i = 0;
    if (w.empty()) throw Bad{0, "expected staff/measure or entry <number>"};
    if (w[0] == "entry") {
        r.tag = kEntryChord;
        if (w.size() < 2) throw Bad{1, "expected an entry number"};
        // An entry chord is keyed by the entry number alone, whereas a measure chord uses staff as
        // major and measure as minor.
        r.major = uint32_t(Value(w[1], 1, INT32_MAX, 1, "an entry number"));
        r.image.assign(kEntryChordSize, 0);
        i = 2;
    } else {
        const size_t slash = w[0].find('/');
        if (slash == std::string::npos) throw Bad{0, "expected staff/measure or entry <number>"};
        r.tag = kMeasureChord;
        r.major = uint32_t(Value(std::string_view(w[0]).substr(0, slash), 1, 32767, 0, "a staff"));
        r.minor = uint32_t(Value(std::string_view(w[0]).substr(slash + 1), 1, 32767, 0, "a measure"));
        r.image.assign(kMeasureChordSize, 0);
        i = 1;
    }
    if (i >= w.size()) throw Bad{i, "expected a root such as 6 or 6b"};
    // The root and bass words are gathered in locals and written after the loop, so the options
    // may come in any order; "hiddenbass" works even ahead of "bass=".
    uint16_t root = ChordPitch(w[i], i) | kShown, bass = 0, rootFlip = 0, bassFlip = 0;
    bool bassShown = true;
    for (++i; i < w.size(); ++i) {
        const std::string& t = w[i];
        const size_t eq = t.find('=');
        // A word with no "=" becomes a name with an empty value, so "suffix" or "bass" on its own
        // fails in the reading of its number.
        const std::string name = t.substr(0, eq), v = eq == std::string::npos ? "" : t.substr(eq + 1);
        if (t == "hidden")
            root &= uint16_t(~kShown);
        else if (t == "hiddenbass")
            bassShown = false;
        else if (name == "suffix") {
            // The bit is set even for suffix=0, which keeps that apart from a chord with no
            // suffix.
            root |= kHasSuffix;
            WriteField(r.image, 4, FT::U16, Value(v, 0, 0xFFFF, i, "a suffix number"));
        } else if (name == "bass")
            bass = ChordPitch(v, i) | kShown;
        else if (name == "y")
            WriteField(r.image, 8, FT::I16, Value(v, -32768, 32767, i, "a vertical position"));
        else if (name == "word6")
            WriteField(r.image, 6, FT::I16, Value(v, -32768, 32767, i, "a word"));
        else if (name == "flags")
            rootFlip = uint16_t(Value(v, 0, 0xFFFF, i, "flag bits"));
        else if (name == "bassflags")
            bassFlip = uint16_t(Value(v, 0, 0xFFFF, i, "flag bits"));
        else if (name == "tail")
            ReadTail(v, r.image, 10, i);
        else
            throw Bad{i,
                      "expected hidden, suffix=, bass=, hiddenbass, y=, word6=, flags=, bassflags= or tail="};
    }
    // Without a bass the word is 0 and stays 0, so hiddenbass alone has no effect.
    if (!bassShown) bass &= uint16_t(~kShown);
    // The flags options name the bits that differ from what the other words imply, hence the
    // exclusive or. "6b suffix=3" gives 0x2F46; adding flags=0x2000 makes it 0x0F46, which keeps
    // the suffix number but clears its bit.
    WriteField(r.image, 0, FT::U16, root ^ rootFlip);
    WriteField(r.image, 2, FT::U16, bass ^ bassFlip);
    return r;
}

// The inverse of Chord. The caller must pass at least 10 bytes, as the named words run up to byte
// 9.
std::string ChordText(const RecordKey& key, EXTAG tag, const Bytes& image) {
    std::string out = tag == kEntryChord
                          ? "chord entry " + std::to_string(key.major)
                          : "chord " + std::to_string(key.major) + "/" + std::to_string(key.minor);
    const uint16_t root = uint16_t(Word(image, 0)), bass = uint16_t(Word(image, 2));
    const int16_t suffix = Word(image, 4);
    out += " " + PitchText(root);
    // Builds up the root word that Chord would form from the options written so far. Whatever
    // differs from the real word at the end goes out as flags=, so the word is restored exactly.
    uint16_t expected = uint16_t(root & 0x0F1F);
    if (!(root & kShown)) out += " hidden";
    expected |= root & kShown;
    // A suffix number without its bit is written too; expected then has the bit and the root does
    // not, so flags=0x2000 follows.
    if ((root & kHasSuffix) || suffix != 0) {
        out += " suffix=" + std::to_string(uint16_t(suffix));
        expected |= kHasSuffix;
    }
    // A shown bass of step 0 is 0x40, not 0, so it is still written.
    if (bass != 0) {
        out += " bass=" + PitchText(bass);
        if (!(bass & kShown)) out += " hiddenbass";
        // Leaves just the bits that are neither step, alteration nor kShown, the ones bass= and
        // hiddenbass can't express.
        if (const uint16_t flip = bass ^ uint16_t((bass & 0x0F1F) | (bass & kShown)))
            out += " bassflags=" + Hex(flip);
    }
    if (const int16_t y = Word(image, 8)) out += " y=" + std::to_string(y);
    if (const int16_t w6 = Word(image, 6)) out += " word6=" + std::to_string(w6);
    if (const uint16_t flip = root ^ expected) out += " flags=" + Hex(flip);
    return out + Tail(image, 10) + "\n";
}

// An element: its symbol ('H' or a number) @ x,y,font,size,flags[,+14].
std::string SymbolText(uint32_t s) {
    // Characters with a meaning in the line's syntax are written as numbers, so an apostrophe
    // comes out as 39. The range test must come before strchr, which would find the terminating
    // null for a symbol of 0.
    const bool plain = s > 0x20 && s < 0x7F && !std::strchr("'\"()]|,@=#", int(s));
    return plain ? "'" + std::string(1, char(s)) + "'" : std::to_string(s);
}

Bytes Element(std::string_view t, size_t at) {
    const size_t sign = t.find('@');
    if (sign == std::string_view::npos) throw Bad{at, "expected an element <symbol>@x,y,font,size,flags"};
    const std::string_view symbol = t.substr(0, sign);
    uint32_t s = 0;
    // Exactly one character between quotes, taken as its byte value: 'H' is 72. Anything else must
    // be a number.
    if (symbol.size() == 3 && symbol[0] == '\'' && symbol[2] == '\'')
        s = uint8_t(symbol[1]);
    else
        s = uint32_t(Value(symbol, 0, 0xFFFFFFFFll, at, "a symbol"));
    Bytes image(kElementSize, 0);
    WriteField(image, 0, FT::U32, s);
    std::string_view rest = t.substr(sign + 1);
    // Where the values go, in the order written. Offset 12, the flags, is the one read as
    // unsigned.
    static const uint16_t kOffsets[] = {4, 6, 8, 10, 12, 14};
    size_t n = 0;
    while (true) {
        const size_t comma = rest.find(',');
        // Refuses a seventh value before kOffsets is indexed past its end. Five values are
        // required and the sixth, at offset 14, is optional; a trailing comma fails because the
        // empty value after it isn't a number.
        if (n == 6) throw Bad{at, "expected x,y,font,size,flags"};
        WriteField(image, kOffsets[n], kOffsets[n] == 12 ? FT::U16 : FT::I16,
                   Value(rest.substr(0, comma), kOffsets[n] == 12 ? 0 : -32768,
                         kOffsets[n] == 12 ? 0xFFFF : 32767, at, "x,y,font,size,flags"));
        ++n;
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    if (n < 5) throw Bad{at, "expected x,y,font,size,flags"};
    return image;
}

// Writes the sixth value only when it is set, since Element starts from a zeroed image.
std::string ElementText(const Bytes& e) {
    std::string out = " " + SymbolText(uint32_t(ReadField(e, 0, FT::U32))) + "@";
    for (const uint16_t offset : {4, 6, 8, 10})
        out += std::to_string(Word(e, offset)) + ",";
    out += std::to_string(ReadField(e, 12, FT::U16));
    if (const int16_t w14 = Word(e, 14)) out += "," + std::to_string(w14);
    return out;
}

// suffix <n> <element>... [info=<hex>]
std::vector<NotationRecord> Suffix(const std::vector<std::string>& w) {
    if (w.empty()) throw Bad{0, "expected a suffix number"};
    const uint32_t number = uint32_t(Value(w[0], 1, 0xFFFE, 0, "a suffix number"));
    std::vector<NotationRecord> out;
    // Each word becomes a record of its own, so a number with nothing after it yields none.
    // Records carry no inci yet; BuildNotations hands those out in this order, which makes the
    // word order the element order.
    for (size_t i = 1; i < w.size(); ++i) {
        NotationRecord r{kSuffixElement, number, 0, {}};
        if (w[i].rfind("info=", 0) == 0) {
            r.tag = kSuffixInfo;
            r.image.assign(kInfoSize, 0);
            // Read as a tail starting at byte 0, so the info must give all 34 bytes, 68 hex
            // digits.
            ReadTail(std::string_view(w[i]).substr(5), r.image, 0, i);
        } else {
            r.image = Element(w[i], i);
        }
        out.push_back(std::move(r));
    }
    return out;
}

NotationRecord Note(const NoteKind& kind, const std::vector<std::string>& w) {
    // Points at the first missing word rather than at the last one present.
    if (w.size() < 2) throw Bad{w.size(), "expected an entry number and a note ID"};
    NotationRecord r{kind.tag, uint32_t(Value(w[0], 1, INT32_MAX, 0, "an entry number")), 0,
                     Bytes(kind.size, 0)};
    // The rest of the image stays zero unless a field or the tail sets it, which is why NoteText
    // may omit zero fields.
    WriteField(r.image, 0, FT::U16, Value(w[1], 0, 0xFFFF, 1, "a note ID"));
    for (size_t i = 2; i < w.size(); ++i) {
        const size_t eq = w[i].find('=');
        const std::string name = w[i].substr(0, eq), v = eq == std::string::npos ? "" : w[i].substr(eq + 1);
        if (name == "tail" && kind.tail < kind.size) {
            ReadTail(v, r.image, kind.tail, i);
            continue;
        }
        const auto fields = kind.Fields();
        const auto f =
            std::find_if(fields.begin(), fields.end(), [&](const NoteField& nf) { return name == nf.name; });
        if (f == fields.end() || eq == std::string::npos) {
            std::string names;
            for (const NoteField& nf : kind.Fields())
                names += std::string(names.empty() ? "" : ", ") + nf.name + "=";
            throw Bad{i, "expected " + names + (kind.tail < kind.size ? " or tail=" : "")};
        }
        // The accepted range follows the field's type: the full 32 bits for U32, 0 to 65535 for
        // U16 and -32768 to 32767 for I16.
        const bool wide = f->type == FT::U32;
        const bool unsignedField = f->type != FT::I16;
        WriteField(r.image, f->offset, f->type,
                   Value(v, unsignedField ? 0 : -32768,
                         wide            ? 0xFFFFFFFFll
                         : unsignedField ? 0xFFFF
                                         : 32767,
                         i, "a value"));
    }
    return r;
}

std::string NoteText(const NoteKind& kind, const RecordKey& key, const Bytes& image) {
    std::string out = std::string(kind.keyword) + " " + std::to_string(key.major) + " " +
                      std::to_string(ReadField(image, 0, FT::U16));
    for (const NoteField& f : kind.Fields())
        if (const int64_t v = ReadField(image, f.offset, f.type))
            out += std::string(" ") + f.name + "=" + (f.hex ? Hex(uint32_t(v)) : std::to_string(v));
    return out + Tail(image, kind.tail) + "\n";
}

} // namespace

// ParseNotation returns true and adds nothing for a keyword it doesn't know, so callers need this
// test to notice one.
bool IsNotationKeyword(std::string_view word) {
    if (word == "chord" || word == "suffix") return true;
    return std::any_of(std::begin(kNoteKinds), std::end(kNoteKinds),
                       [&](const NoteKind& k) { return word == k.keyword; });
}

// The tags whose major is an entry number; the other notation records are keyed by staff and
// measure or by suffix number.
bool IsEntryNotation(EXTAG tag) {
    return tag == kEntryChord || tag == kNotehead || tag == kAccidental || tag == kPlayback;
}

bool ParseNotation(std::string_view keyword, const std::vector<std::string>& words,
                   std::vector<NotationRecord>& out, size_t& at, std::string& error) {
    // The helpers finish a line's records before any is appended, so a line that fails leaves out
    // as it was, with at and error filled in.
    try {
        if (keyword == "chord") {
            out.push_back(Chord(words));
        } else if (keyword == "suffix") {
            for (NotationRecord& r : Suffix(words))
                out.push_back(std::move(r));
        } else {
            for (const NoteKind& k : kNoteKinds)
                if (keyword == k.keyword) out.push_back(Note(k, words));
        }
        return true;
    } catch (const Bad& bad) {
        at = bad.at;
        error = bad.message;
        return false;
    }
}

void BuildNotations(const Score& score) {
    Store& store = TheStore();
    for (const NotationRecord& r : score.notations) {
        // The next inci is asked for just before each Put so that it takes account of the records
        // already stored, such as the earlier elements of a suffix. An info record always sits at
        // inci 0, where DumpNotations looks for it.
        const int32_t inci = r.tag == kSuffixInfo ? 0 : store.NextInci(r.tag, r.major, r.minor);
        store.Put(r.tag, {r.major, r.minor, inci}, r.image);
    }
}

std::string DumpNotations() {
    const Store& store = TheStore();
    std::string out;
    // Records too short to hold the named words are skipped, since ChordText reads all of them.
    for (const EXTAG tag : {kMeasureChord, kEntryChord})
        for (const auto& [key, image] : store.Records(tag))
            if (image.size() >= 10) out += ChordText(key, tag, image);
    // Suffixes by number, their elements in order and then the info record.
    std::vector<uint32_t> numbers;
    // Numbers come from both tags so that a suffix with only an info record still gets its line.
    for (const EXTAG tag : {kSuffixElement, kSuffixInfo})
        for (const auto& [key, image] : store.Records(tag))
            numbers.push_back(key.major);
    // unique drops only neighbouring duplicates, so the sort has to come first; a suffix of three
    // elements adds its number three times.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    for (const uint32_t n : numbers) {
        out += "suffix " + std::to_string(n);
        for (const auto& [key, image] : store.Records(kSuffixElement))
            if (key.major == n && image.size() == kElementSize) out += ElementText(image);
        // Only an info of the full size is written, as Suffix would refuse any other length when
        // reading it back.
        if (const Bytes* info = store.Find(kSuffixInfo, {n, 0, 0}); info && info->size() == kInfoSize)
            out += " info=" + HexText(*info);
        out += "\n";
    }
    // Records whose size isn't the kind's own are left out, because Note always builds an image of
    // exactly that size.
    for (const NoteKind& kind : kNoteKinds)
        for (const auto& [key, image] : store.Records(kind.tag))
            if (image.size() == kind.size) out += NoteText(kind, key, image);
    return out;
}

} // namespace host::scoretext
