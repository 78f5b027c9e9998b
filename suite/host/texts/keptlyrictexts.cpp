// Lyric texts kept for a walk, each with the syllables found in it.
#include "keptlyrictexts.h"

#include <cstring>
#include <map>
#include <utility>

#include "fxcalls.h"
#include "rawtext.h"

namespace {

struct Kept {
    int open = 0; // scopes open (a tool run inside another opens its own)
    std::map<std::pair<unsigned int, int>, TLyricText> texts;
};

Kept& TheKept() {
    static Kept kept;
    return kept;
}

bool SameStyle(const ETextStyle& a, const ETextStyle& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

TKeptLyricTexts::TKeptLyricTexts(bool keep) : keep(keep) {
    if (!keep) return;
    ++TheKept().open;
    TheKept().texts.clear();
}

TKeptLyricTexts::~TKeptLyricTexts() {
    if (!keep) return;
    --TheKept().open;
    TheKept().texts.clear();
}

TLyricText::TLyricText(const unsigned short* text) {
    size_t n = 0;
    while (text[n] != 0)
        ++n;
    units.assign(text, text + n + 1);
}

const unsigned short* TLyricText::Syllable(uint32_t index, unsigned int textTag, ETextStyle& style) {
    if (!searched || !SameStyle(from, style)) {
        from = style;
        found.clear();
        ended = false;
        searched = true;
    }
    // The search from a syllable's start with the style there, for the syllable after it, goes on
    // exactly as the search from the text's start does past that syllable.
    while (found.size() <= index && !ended) {
        ETextStyle st = found.empty() ? from : found.back().style;
        const unsigned short* base = found.empty() ? units.data() : units.data() + found.back().start;
        const uint16_t* at = FX_GetSyllable_UTF16(base, found.empty() ? 0 : 1, textTag, &st, FX_VERSION);
        if (!at) {
            ended = true;
            end = st;
            break;
        }
        found.push_back({size_t(at - units.data()), st});
    }
    if (index < found.size()) {
        style = found[index].style;
        return units.data() + found[index].start;
    }
    style = end;
    return nullptr;
}

bool KeepingLyricTexts() {
    return TheKept().open > 0;
}

TLyricText* KeptLyricText(unsigned int textTag, int number, unsigned short* room, int capacity) {
    Kept& kept = TheKept();
    if (kept.open == 0) return nullptr;
    const std::pair<unsigned int, int> key{textTag, number};
    auto at = kept.texts.find(key);
    if (at == kept.texts.end()) {
        if (!fx_getrawtext(short(number), room, capacity, textTag, 0)) return nullptr;
        at = kept.texts.emplace(key, TLyricText(room)).first;
    }
    return &at->second;
}

void ForgetKeptLyricText(unsigned int tag, int number) {
    TheKept().texts.erase({tag, number});
}
