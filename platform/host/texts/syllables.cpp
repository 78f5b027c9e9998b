// The host's syllabifier and its two kit calls.
#include "texts/syllables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "fonts/fonts.h"
#include "metrics/textmetrics.h"
#include "store/kitcalls.h"
#include "store/store.h"
#include "texts/macroman.h"

namespace host::syllables {
namespace {

bool IsSeparator(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'-';
}

// A text of known length, as the record holds it.
struct SizedText {
    std::u16string_view units;
    bool Ends(size_t i) const { return i >= units.size(); }
    char16_t operator[](size_t i) const { return units[i]; }
    size_t CaretLength(size_t i, ETextStyle& style) const {
        // The parser reads up to a zero unit, never past the command's ')': it works on a
        // terminated copy of the command alone.
        const size_t close = units.find(u')', i);
        const std::u16string command(units.substr(i, close == units.npos ? close : close - i + 1));
        return fonts::CaretCommandLength(command.c_str(), &style);
    }
};

// A text ended by a zero unit, as the kit hands it over: read in place, never measured first.
struct TerminatedText {
    const char16_t* units;
    bool Ends(size_t i) const { return units[i] == 0; }
    char16_t operator[](size_t i) const { return units[i]; }
    size_t CaretLength(size_t i, ETextStyle& style) const {
        return fonts::CaretCommandLength(units + i, &style);
    }
};

// Steps over the caret command at text[i] when there is one; false at a text unit.
template <class Text> bool SkipCaret(const Text& text, size_t& i, ETextStyle& style) {
    if (text[i] != u'^' || (!text.Ends(i + 1) && text[i + 1] == u'^')) return false;
    i += std::max<size_t>(1, text.CaretLength(i, style));
    return true;
}

// The splits of the texts asked about lately, each kept with the record image it was made from.
struct Split_ {
    Bytes image;
    std::vector<Syllable> syllables;
};
std::map<std::pair<EXTAG, int>, Split_>& Splits() {
    static std::map<std::pair<EXTAG, int>, Split_> splits;
    return splits;
}
constexpr size_t kKeptSplits = 256;

const std::vector<Syllable>& SplitOf(EXTAG tag, int number, const Bytes& record, const ETextStyle& start) {
    auto& splits = Splits();
    auto it = splits.find({tag, number});
    if (it != splits.end() && it->second.image == record) return it->second.syllables;
    if (splits.size() >= kKeptSplits) splits.clear();
    std::u16string units(record.size() / 2, u'\0');
    if (!units.empty()) std::memcpy(units.data(), record.data(), units.size() * 2);
    units.resize(std::min(units.size(), units.find(u'\0')));
    ETextStyle style = start;
    Split_& kept = splits[{tag, number}];
    kept.image = record;
    kept.syllables = Split(units, style);
    return kept.syllables;
}

// The next syllable from text[i] on, i left at the separator after it (or the text's end); false
// when the text ends first. `at` gets its start and the style there; its units go to `units` when
// one is given.
template <class Text>
bool NextSyllable(const Text& text, size_t& i, ETextStyle& style, Syllable& at, std::u16string* units) {
    while (!text.Ends(i)) {
        if (SkipCaret(text, i, style)) continue;
        if (!IsSeparator(text[i])) break;
        ++i;
    }
    if (text.Ends(i)) return false;
    at.start = i;
    at.style = style;
    while (!text.Ends(i) && !IsSeparator(text[i])) {
        if (SkipCaret(text, i, style)) continue;
        if (units) units->push_back(text[i]);
        i += text[i] == u'^' ? 2 : 1; // "^^" is one caret character
    }
    at.end = i;
    at.hyphen = !text.Ends(i) && text[i] == u'-';
    return true;
}

} // namespace

std::vector<Syllable> Split(std::u16string_view text, ETextStyle& style, size_t most) {
    std::vector<Syllable> out;
    size_t i = 0;
    for (Syllable s; out.size() < most && NextSyllable(SizedText{text}, i, style, s, &s.text); s = Syllable{})
        out.push_back(std::move(s));
    return out;
}

EXTAG LyricTextTag(EXTAG tag) {
    switch (tag) {
    case MAKETAG('S', 'd', 'v', 'E'):
    case MAKETAG('t', 'x', 'v', 'e'):
        return MAKETAG('t', 'x', 'v', 'e');
    case MAKETAG('S', 'd', 'c', 'H'):
    case MAKETAG('t', 'x', 'c', 'h'):
        return MAKETAG('t', 'x', 'c', 'h');
    case MAKETAG('S', 'd', 's', 'E'):
    case MAKETAG('t', 'x', 's', 'e'):
        return MAKETAG('t', 'x', 's', 'e');
    default:
        return 0;
    }
}

} // namespace host::syllables

using host::syllables::Split;

namespace {

// The last walk FX_GetSyllable_UTF16 made. The suite reads an entry's syllable by its number from a
// fresh copy of the whole lyric text, entry after entry: a walk from the start each time would make
// a run over a long text cost its length once per syllable. A walk depends only on the units it
// read and the style it started from, so where a text holds the same units as far as the last walk
// read, its syllables are taken from there (a compare of units costs far less than a walk) and the
// walk goes on from where it stopped.
struct SyllableWalk {
    struct Step {
        size_t start, end;    // the syllable's first unit and the separator (or end) after it
        ETextStyle at, after; // the style at its first unit and after its last
    };
    ETextStyle from;     // the style the walk started with
    std::u16string read; // the units read: up to the last step's end, that unit included
    std::vector<Step> steps;
};

SyllableWalk& LastWalk() {
    static SyllableWalk walk;
    return walk;
}

bool SameStyle(const ETextStyle& a, const ETextStyle& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Whether the text holds the walk's units [0, count): read one by one, so never past its end.
bool Holds(const char16_t* text, const std::u16string& read, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (text[i] != read[i]) return false;
    return true;
}

} // namespace

extern "C" const uint16_t* FX_GetSyllable_UTF16(const uint16_t* text, uint32_t index, EXTAG,
                                                ETextStyle* style, uint32_t) {
    HOST_KIT_CALL(FX_GetSyllable_UTF16);
    if (!text) return nullptr;
    ETextStyle own;
    ETextStyle& st = style ? *style : own;
    const char16_t* units = reinterpret_cast<const char16_t*>(text);
    SyllableWalk& walk = LastWalk();
    // The units a known syllable depends on: those up to its first one; going on needs them all.
    const size_t needed = index < walk.steps.size() ? walk.steps[index].start + 1 : walk.read.size();
    if (!SameStyle(walk.from, st) || !Holds(units, walk.read, needed)) {
        walk.from = st;
        walk.read.clear();
        walk.steps.clear();
    }
    if (index < walk.steps.size()) {
        st = walk.steps[index].at;
        return text + walk.steps[index].start;
    }
    // On from the last syllable found, only as far as the one asked for.
    const host::syllables::TerminatedText terminated{units};
    size_t i = walk.steps.empty() ? 0 : walk.steps.back().end;
    st = walk.steps.empty() ? walk.from : walk.steps.back().after;
    host::syllables::Syllable found;
    while (walk.steps.size() <= index) {
        if (!host::syllables::NextSyllable(terminated, i, st, found, nullptr))
            return nullptr; // every caret command applied
        walk.steps.push_back({found.start, found.end, found.style, st});
        walk.read.append(units + walk.read.size(), found.end + 1 - walk.read.size());
    }
    st = found.style;
    return text + found.start;
}

extern "C" fxresult FX_SyllableInfo(EXTAG tag, int16_t number, int16_t syllable, char* out, int16_t size,
                                    int16_t* length, ETextStyle* style, int16_t* hyphen, int32_t* width,
                                    uint32_t) {
    HOST_KIT_CALL(FX_SyllableInfo);
    const EXTAG textTag = host::syllables::LyricTextTag(tag);
    if (!textTag || number < 1 || syllable < 1) return 0;
    const host::Bytes* record = host::TheStore().Find(textTag, {uint32_t(number), 0, 0});
    if (!record) return 0;
    ETextStyle st;
    st.font.font = uint16_t(host::fonts::FontNumber(u"Times"));
    st.font.size = 12;
    const auto& syllables = host::syllables::SplitOf(textTag, number, *record, st);
    if (size_t(syllable) > syllables.size()) return 0;
    const auto& s = syllables[size_t(syllable) - 1];
    if (out && size > 0) {
        const std::string roman = host::MacRomanFromUtf16(s.text);
        const size_t n = std::min(roman.size(), size_t(size) - 1);
        std::memcpy(out, roman.data(), n);
        out[n] = 0;
    }
    if (length) *length = int16_t(std::min<size_t>(s.text.size(), INT16_MAX));
    if (style) *style = s.style;
    if (hyphen) *hyphen = s.hyphen ? 1 : 0;
    if (width) *width = int32_t(std::lround(host::metrics::MeasureText(s.text, s.style.font, 100).m[0]));
    return 1;
}

HOST_REQUIRE_KIT_CALLS(kSyllableCalls, PDK_CALLS_SYLLABLES)
