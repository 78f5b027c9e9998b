// Raw texts and caret parsing for the host text objects.
#include "textobjecthost.h"

#include <algorithm>
#include <cstring>

#include "fontnames.h"
#include "fxcalls.h"
#include "pdk_records_textstyle.h"
#include "rawtext.h"

namespace {

// The 8-bit form speaks to the host at the older version word, where raw texts are 8-bit.
constexpr unsigned int kVersion8 = RawTextVersion(char());

template <class Ch> size_t Length(const Ch* s) {
    size_t n = 0;
    while (s[n] != 0)
        ++n;
    return n;
}

template <class Ch> int LoadArray(uint32_t tag, uint16_t number, unsigned int version, Ch*& text) {
    // text must be null or come from new[], since it is freed before anything is loaded.
    // Afterwards it is null or a new array that the caller owns.
    delete[] text;
    text = nullptr;
    const EDataID key = OtherRecordKey(number, 0);
    int32_t size = 0;
    // A call without a buffer only asks for the record's size; the second call below fetches the
    // characters.
    int r = FX_LoadEData(tag, &key, nullptr, &size, version);
    if (!r || size < 0) return 0;
    const size_t units = size_t(size) / sizeof(Ch);
    // The extra unit holds the terminator. A UTF-16 record of 7 bytes counts as 3 units, so 4 are
    // allocated and 6 bytes requested.
    Ch* buffer = new Ch[units + 1]();
    int32_t got = int32_t(units * sizeof(Ch));
    r = FX_LoadEData(tag, &key, buffer, &got, version);
    if (!r) {
        delete[] buffer;
        return r;
    }
    // The host reports the record's true size, which may exceed the room given.
    const size_t loaded = got < 0 ? 0 : std::min(units, size_t(got) / sizeof(Ch));
    buffer[loaded] = 0;
    text = buffer;
    return r;
}

template <class Ch> int CreateArray(uint32_t tag, const Ch* text, unsigned int version) {
    if (!text) return 0;
    EDataID key = OtherRecordKey(0xFFFF, 0);
    // The stored size leaves out the terminator, unlike in fx_putrawtext: "abc" in UTF-16 is 6
    // bytes. LoadArray adds its own terminator when reading back.
    if (!FX_CreateEData(tag, &key, text, int32_t(Length(text) * sizeof(Ch)), version)) return 0;
    // The host puts the number it chose into the key. Returned as an int, a number above 32767
    // stays positive.
    return key.other.cmper;
}

template <class Ch> int ReplaceArray(uint32_t tag, uint16_t number, const Ch* text, unsigned int version) {
    if (!text) return 0;
    const EDataID key = OtherRecordKey(number, 0);
    if (!FX_SaveEData(tag, &key, text, int32_t(Length(text) * sizeof(Ch)), version)) return 0;
    return number;
}

template <class Ch, class Parser>
bool ParseFrom(const Ch* text, size_t at, Ch caret, EHostFont* out, Parser parse) {
    // One style goes through the whole chain of commands, and its font reaches out only after the
    // last of them, so a refusal leaves out untouched.
    ETextStyle style;
    const Ch* p = text + at;
    // When text[at] is no caret the loop does not run, and out receives the font of a fresh style
    // with a result of true. at must lie within the text, its terminator included.
    while (*p == caret) {
        const Ch* next = parse(p, &style);
        // A refused call, or one that does not move on, would leave the style unknown.
        if (!next || next <= p) return false;
        p = next;
    }
    if (out) *out = style.font;
    return true;
}

} // namespace

int LoadRawTextArray(uint32_t tag, uint16_t number, unsigned int version, unsigned short*& text) {
    return LoadArray(tag, number, version, text);
}
int LoadRawTextArray(uint32_t tag, uint16_t number, unsigned int version, char*& text) {
    return LoadArray(tag, number, version, text);
}
int CreateRawTextArray(uint32_t tag, const unsigned short* text) {
    return CreateArray(tag, text, FX_VERSION);
}
int CreateRawTextArray(uint32_t tag, const char* text) {
    return CreateArray(tag, text, kVersion8);
}
int ReplaceRawTextArray(uint32_t tag, uint16_t number, const unsigned short* text) {
    return ReplaceArray(tag, number, text, FX_VERSION);
}
int ReplaceRawTextArray(uint32_t tag, uint16_t number, const char* text) {
    return ReplaceArray(tag, number, text, kVersion8);
}

bool ParseFontCommands(const unsigned short* text, size_t at, unsigned short caret, EHostFont* out) {
    return ParseFrom(text, at, caret, out, [](const unsigned short* p, ETextStyle* s) {
        return FX_ParseCaretCommand_UTF16(p, TAG_RAWTEXT_BLOCK, 0, s, FX_VERSION);
    });
}
bool ParseFontCommands(const char* text, size_t at, char caret, EHostFont* out) {
    // Differs from the UTF-16 form in the parser called and in the older version word.
    return ParseFrom(text, at, caret, out, [](const char* p, ETextStyle* s) {
        return FX_ParseCaretCommand(p, TAG_RAWTEXT_BLOCK, 0, s, kVersion8);
    });
}

// The unnamed second parameter is never read; its type alone selects the UTF-16 or the 8-bit form,
// so code templated on the character type can call either.
std::basic_string<unsigned short> HostFontName(int font, unsigned short) {
    unsigned short name[FontNameRoom((unsigned short)0)] = {};
    if (!FX_FontNumToName_UTF16(int16_t(font), name, int32_t(FontNameRoom((unsigned short)0)), FX_VERSION))
        return {};
    // The string is built up to the first zero, and the array starts out zero-filled.
    return name;
}

std::basic_string<char> HostFontName(int font, char) {
    char name[FontNameRoom(char())] = {};
    if (!FX_FontNumToName(short(font), &name)) return {};
    return name;
}
