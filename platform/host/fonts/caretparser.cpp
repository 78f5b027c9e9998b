// The host's caret parser: one caret command at a time, for UTF-16 and for 8-bit Mac OS Roman texts.
#include <cstdlib>
#include <string>

#include "fonts/fonts.h"
#include "store/kitcalls.h"
#include "texts/macroman.h"

namespace {

bool IsWordChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

int Number(const std::u16string& arg) {
    std::string ascii;
    for (char16_t c : arg)
        ascii.push_back(c < 0x80 ? char(c) : '?');
    return int(std::strtol(ascii.c_str(), nullptr, 10));
}

void Apply(const std::u16string& word, const std::u16string& arg, ETextStyle& style) {
    if (word == u"font") {
        // "^font(name)" or "^font(name,flags)": the name up to a comma.
        const size_t comma = arg.find(u',');
        style.font.font = uint16_t(host::fonts::FontNumber(arg.substr(0, comma)));
    } else if (word == u"fontid") {
        style.font.font = uint16_t(Number(arg));
    } else if (word == u"size") {
        style.font.size = uint16_t(Number(arg));
    } else if (word == u"nfx" || word == u"efx") {
        style.font.effects = uint16_t(Number(arg));
    }
}

// Returns the units consumed (at least 1) of the command at text[0] == '^'.
template <class Ch> size_t Parse(const Ch* text, ETextStyle* style, char16_t (*unit)(Ch)) {
    size_t i = 1;
    std::u16string word;
    while (text[i] != 0 && IsWordChar(unit(text[i])))
        word.push_back(unit(text[i++]));
    if (word.empty()) return text[1] == Ch('^') ? 2 : 1; // "^^" is a caret character
    if (unit(text[i]) != u'(') return i;
    ++i;
    std::u16string arg;
    while (text[i] != 0 && unit(text[i]) != u')')
        arg.push_back(unit(text[i++]));
    if (text[i] == 0) return i; // no ')': the command runs to the end
    if (style) Apply(word, arg, *style);
    return i + 1;
}

char16_t Unit16(uint16_t c) {
    return char16_t(c);
}
char16_t UnitRoman(char c) {
    const std::u16string u = host::Utf16FromMacRoman(std::string_view(&c, 1));
    return u.empty() ? u'?' : u[0];
}

} // namespace

namespace host::fonts {
size_t CaretCommandLength(const char16_t* text, ETextStyle* style) {
    if (!text || text[0] != u'^') return 0;
    return Parse<uint16_t>(reinterpret_cast<const uint16_t*>(text), style, Unit16);
}
} // namespace host::fonts

extern "C" const uint16_t* FX_ParseCaretCommand_UTF16(const uint16_t* text, EXTAG, int16_t, ETextStyle* style,
                                                      uint32_t) {
    HOST_KIT_CALL(FX_ParseCaretCommand_UTF16);
    if (!text || text[0] != u'^') return nullptr;
    return text + Parse<uint16_t>(text, style, Unit16);
}

extern "C" const char* FX_ParseCaretCommand(const char* text, EXTAG, int16_t, ETextStyle* style, uint32_t) {
    HOST_KIT_CALL(FX_ParseCaretCommand);
    if (!text || text[0] != '^') return nullptr;
    return text + Parse<char>(text, style, UnitRoman);
}

HOST_REQUIRE_KIT_CALLS(kCaretCalls, PDK_CALLS_CARETS)
