// Syllable access of the lyrics tools.
#include "syllableaccess.h"

#include <algorithm>
#include <vector>

#include "fxcalls.h"
#include "fxgeneric.h"
#include "keptlyrictexts.h"
#include "rawtext.h"
#include "txtstripcarets.h"

namespace {

constexpr uint32_t kLyricsFlag = 0x100000;
constexpr int kRawTextUnits = 200000;

// Room for a lyric text as the host hands it over: one a thread, left uncleared. fx_getrawtext
// ends the text inside it, and 400 KB cleared or mapped afresh at every syllable read cost far
// more than the text.
unsigned short* RawTextRoom() {
    thread_local std::vector<unsigned short> room(kRawTextUnits);
    return room.data();
}

} // namespace

bool LoadLyric(unsigned int tag, const EXENTRY& entry, int inci, EDTLyric2011& lyric) {
    lyric = EDTLyric2011{};
    return fx_loadentrydetail(tag, int(entry.entryNumber), inci, &lyric, sizeof lyric);
}

bool SaveLyric(unsigned int tag, const EXENTRY& entry, int inci, const EDTLyric2011& lyric) {
    return fx_saveentrydetail(tag, int(entry.entryNumber), inci, &lyric, sizeof lyric);
}

bool AssignmentsEndAt(unsigned int tag, const EXENTRY& entry, int inci) {
    EDTLyric2011 lyric;
    return !LoadLyric(tag, entry, inci, lyric);
}

int getnextsyl1based(const eu16string& text) {
    for (int i = 0; i < text.Length(); ++i)
        if (text[size_t(i)] == u' ' || text[size_t(i)] == u'-') return i + 1;
    return 0;
}

namespace {

// The syllable once the host has looked for it (`found`: where it starts, null when the text has
// none): syllable 1 is read from the text's start, its leading size caret command giving the style
// its size; any other from where it was found. `strip` strips the caret commands from an offset in
// the text on and gives the units to read it from; `at` receives the offset.
template <class Strip>
eu16string SyllableFound(const EDTLyric2011& lyric, const unsigned short* text, const uint16_t* found,
                         ETextStyle& style, Strip strip, size_t* at) {
    const unsigned short* start = nullptr;
    size_t from = 0;
    if (lyric.syllable == 1) {
        // The size caret command in front of the text gives the first syllable its size.
        const eu16string size = IntToEu16Str(style.font.size);
        std::fill(std::begin(ucaretsize), std::end(ucaretsize), 0);
        for (int i = 0; i < size.Length() && i < kCaretSizeRoom - 1; ++i)
            ucaretsize[i] = size[size_t(i)];
        start = strip(from);
        const int captured = StrToIntDef(eu16string(ucaretsize), -1);
        if (captured > 0) style.font.size = uint16_t(captured);
    } else {
        if (!found) return eu16string();
        from = size_t(found - text);
        start = strip(from);
    }
    if (at) *at = from;
    eu16string syllable(start);
    const int end = getnextsyl1based(syllable);
    if (end > 0) syllable.resize(size_t(end - 1));
    return syllable;
}

uint32_t SyllableIndex(const EDTLyric2011& lyric) {
    return uint32_t(std::max(0, lyric.syllable - 1));
}

// wholeRest: strip the text in place from the syllable on, as a caller that keeps the text sees it;
// else only up to the syllable's end, all the syllable needs (a long text is not stripped per read).
eu16string SyllableIn(const EDTLyric2011& lyric, unsigned int textTag, unsigned short* text,
                      ETextStyle& style, unsigned short** at, bool wholeRest) {
    if (!text) return eu16string();
    style.font.size = 12;
    const uint16_t* found = FX_GetSyllable_UTF16(text, SyllableIndex(lyric), textTag, &style, FX_VERSION);
    size_t from = 0;
    eu16string syllable = SyllableFound(
        lyric, text, found, style,
        [&](size_t offset) {
            unsigned short* t = text + offset;
            if (wholeRest)
                txt_strip_carets(t);
            else
                txt_strip_carets_to_break(t);
            return t;
        },
        &from);
    if (at) *at = text + from;
    return syllable;
}

// The same in a kept text, which stays as it is: the units from the offset are stripped in a copy,
// as many as the strip reads before its break.
eu16string SyllableInKept(const EDTLyric2011& lyric, unsigned int textTag, TLyricText& kept,
                          ETextStyle& style) {
    style.font.size = 12;
    const uint16_t* found = kept.Syllable(SyllableIndex(lyric), textTag, style);
    thread_local std::vector<unsigned short> copy;
    return SyllableFound(
        lyric, kept.Units(), found, style,
        [&](size_t offset) {
            const size_t rest = kept.Length() - offset;
            // A stop short of the copy's end is the stop in the whole text; the captures are then
            // those of the whole text too (a longer copy only takes more of an argument).
            for (size_t room = 64;; room *= 2) {
                const size_t n = std::min(room, rest);
                copy.assign(kept.Units() + offset, kept.Units() + offset + n);
                copy.push_back(0);
                if (txt_strip_carets_to_break(copy.data()) < n || n == rest) break;
            }
            return static_cast<const unsigned short*>(copy.data());
        },
        nullptr);
}

} // namespace

eu16string GetSyllable(const EDTLyric2011& lyric, unsigned int textTag, unsigned short* text,
                       ETextStyle& style, unsigned short** at) {
    return SyllableIn(lyric, textTag, text, style, at, true);
}

eu16string GetSyllable(const EDTLyric2011& lyric, unsigned int textTag, ETextStyle& style) {
    unsigned short* text = RawTextRoom();
    if (KeepingLyricTexts()) {
        TLyricText* kept = KeptLyricText(textTag, lyric.textNumber, text, kRawTextUnits);
        return kept ? SyllableInKept(lyric, textTag, *kept, style) : eu16string();
    }
    if (!fx_getrawtext(lyric.textNumber, text, kRawTextUnits, textTag, 0)) return eu16string();
    return SyllableIn(lyric, textTag, text, style, nullptr, false);
}

eu16string ReplaceSyllableAt(const eu16string& text, size_t from, int length, const eu16string& replacement) {
    size_t r = std::min(from, text.size()), first = eu16string::npos;
    for (int seen = 0; seen < length && r < text.size();) {
        const size_t start = r;
        bool visible = true;
        if (text[r] == u'^') {
            // A caret command runs to its closing parenthesis; only ^flat() and ^sharp() show.
            const size_t open = text.find(u'(', r);
            const size_t close = text.find(u')', r);
            const eu16string word =
                text.substr(r + 1, (open == eu16string::npos ? text.size() : open) - r - 1);
            visible = open != eu16string::npos && open < close &&
                      (word == eu16string("flat") || word == eu16string("sharp"));
            r = close == eu16string::npos ? text.size() : close + 1;
        } else {
            ++r;
        }
        if (!visible) continue;
        if (seen++ == 0) first = start;
    }
    if (first == eu16string::npos) return text;
    eu16string out = text.substr(0, first);
    out += replacement;
    out += text.substr(r);
    return out;
}

bool ReplaceSyllable(const EDTLyric2011& lyric, unsigned int textTag,
                     const std::function<const char*(const eu16string& syllable)>& replace) {
    unsigned short* text = RawTextRoom();
    if (!fx_getrawtext(lyric.textNumber, text, kRawTextUnits, textTag, 0)) return false;
    const eu16string original(text);
    // GetSyllable strips the carets in place from the syllable on; the text before it stays as it was.
    ETextStyle style;
    unsigned short* at = nullptr;
    const eu16string syllable = GetSyllable(lyric, textTag, text, style, &at);
    const char* replacement = at && !syllable.empty() ? replace(syllable) : nullptr;
    if (!replacement) return false;
    const eu16string changed =
        ReplaceSyllableAt(original, size_t(at - text), syllable.Length(), eu16string(replacement));
    if (changed == original || changed.size() >= size_t(kRawTextUnits)) return false;
    short number = lyric.textNumber;
    return fx_putrawtext(number, changed.c_str(), textTag);
}

int GetSyllableWidth(const EDTLyric2011& lyric, unsigned int textTag) {
    ETextStyle style;
    const eu16string syllable = GetSyllable(lyric, textTag, style);
    return int(style.font.size) * syllable.Length() * 16 / 12 / 2;
}

bool IsOptSpace(char c) {
    return uint8_t(c) == 0xA0 || uint8_t(c) == 0xCA;
}

bool IsSoftHyphen(char c) {
    return uint8_t(c) == 0xAD || uint8_t(c) == 0xD0;
}

bool IsOptSpaceUnit(unsigned int u) {
    return u == 0xA0;
}

bool IsSoftHyphenUnit(unsigned int u) {
    return u == 0xAD || u == 0x2013;
}

AnsiString GetEntrySyllable(const EXENTRY& entry, unsigned int assignTag, unsigned int) {
    EDTLyric2011 lyric;
    for (int inci = 0; LoadLyric(assignTag, entry, inci, lyric); ++inci) {
        char buffer[100] = {};
        if (FX_SyllableInfo(assignTag, lyric.textNumber, lyric.syllable, buffer, int16_t(sizeof buffer),
                            nullptr, nullptr, nullptr, nullptr, FX_VERSION) &&
            buffer[0])
            return AnsiString(std::string(buffer));
    }
    return AnsiString();
}

AnsiString GetEntrySyllable(const EXENTRY& entry) {
    if (!(entry.flags & kLyricsFlag)) return AnsiString();
    for (unsigned int tag : {kLyricAssignTags[0], kLyricAssignTags[2], kLyricAssignTags[1]}) {
        AnsiString s = GetEntrySyllable(entry, tag, 0);
        if (!s.IsEmpty()) return s;
    }
    return AnsiString();
}

void GetEntrySyllableRange(const EXENTRY& entry, unsigned int assignTag, unsigned int, int& low, int& high) {
    EDTLyric2011 lyric;
    for (int inci = 0; LoadLyric(assignTag, entry, inci, lyric); ++inci) {
        low = std::min(low, int(lyric.textNumber));
        high = std::max(high, int(lyric.textNumber));
    }
}

void GetEntrySyllableRange(const EXENTRY& entry, int& low, int& high) {
    if (!(entry.flags & kLyricsFlag)) return;
    for (unsigned int tag : {kLyricAssignTags[0], kLyricAssignTags[2], kLyricAssignTags[1]})
        GetEntrySyllableRange(entry, tag, 0, low, high);
    if (low > high) low = high;
}

bool IsInvisSyll(const AnsiString& syllable, const TData* options) {
    return syllable.IsEmpty() || (options && options[22].str.Pos(syllable) > 0);
}
