// Conversions through ICU's "macintosh" converter (Mac OS Roman, 0xDB the euro sign).
#include "texts/macroman.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <cstdio>
#include <memory>

namespace host {
namespace {

// Lets unique_ptr hand the converter back to ICU. It is not called for a null pointer, so a failed
// open needs no special case.
struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter OpenMacRoman() {
    // ICU functions return at once when the status passed in already holds a failure, so each use
    // starts from U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    Converter c(ucnv_open("macintosh", &status));
    if (U_FAILURE(status)) return nullptr;
    // Without this ICU would put the converter's own substitution byte where a character has no
    // form, not the '?' callers are promised.
    ucnv_setSubstChars(c.get(), "?", 1, &status);
    return c;
}

// Every alert, title and caret text passes here: the converter is opened once a thread and put
// back to its start before each use.
UConverter* MacRoman() {
    // The thread owns the converter, so callers must not close the pointer or pass it to another
    // thread. A failed open is kept as null and not tried again.
    thread_local const Converter c = OpenMacRoman();
    if (c) ucnv_reset(c.get());
    return c.get();
}

} // namespace

std::string MacRomanFromUtf16(std::u16string_view text) {
    std::string out;
    if (text.empty()) return out;
    UConverter* c = MacRoman();
    // Without a converter the result still has one '?' for each UTF-16 unit, so a surrogate pair
    // gives two.
    if (!c) return std::string(text.size(), '?');
    // One Mac OS Roman byte per UTF-16 unit at most.
    out.resize(text.size());
    UErrorCode status = U_ZERO_ERROR;
    // A text that fills the buffer exactly leaves no room for a terminator. ICU reports that as a
    // warning, which U_FAILURE does not count.
    int32_t n = ucnv_fromUChars(c, out.data(), int32_t(out.size()),
                                reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()), &status);
    if (U_FAILURE(status)) return std::string(text.size(), '?');
    out.resize(size_t(n));
    return out;
}

std::u16string Utf16FromMacRoman(std::string_view bytes) {
    std::u16string out;
    if (bytes.empty()) return out;
    UConverter* c = MacRoman();
    if (!c) return out;
    out.resize(bytes.size() * 2);
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = ucnv_toUChars(c, reinterpret_cast<UChar*>(out.data()), int32_t(out.size()), bytes.data(),
                              int32_t(bytes.size()), &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) return {};
    out.resize(size_t(n));
    return out;
}

// Tests each character by a round trip. A '?' in the text comes back as itself and is not
// reported; a lone surrogate is reported by its own value. If no converter opens, the way back is
// empty and the first character is returned.
char32_t FirstCharacterMacRomanLacks(std::u16string_view text) {
    for (size_t i = 0; i < text.size();) {
        // Both halves must be taken together: D83D DE00 is one character, 0x10000 + (0x3D << 10) +
        // 0x200 = U+1F600.
        const bool pair = i + 1 < text.size() && text[i] >= 0xD800 && text[i] < 0xDC00 &&
                          text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
        const std::u16string_view character = text.substr(i, pair ? 2 : 1);
        // A character has a form when it comes back from it: a '?' put in its place or nothing does not.
        if (Utf16FromMacRoman(MacRomanFromUtf16(character)) != character)
            return pair ? 0x10000 + ((char32_t(character[0]) - 0xD800) << 10) +
                              (char32_t(character[1]) - 0xDC00)
                        : char32_t(character[0]);
        i += character.size();
    }
    return 0;
}

std::string CharacterNamed(char32_t character) {
    std::u16string units;
    // Splits the code point into its surrogates: U+1F600 less 0x10000 is 0xF600, whose upper bits
    // give D83D and whose lower ten give DE00.
    if (character >= 0x10000)
        units = {char16_t(0xD800 + ((character - 0x10000) >> 10)),
                 char16_t(0xDC00 + ((character - 0x10000) & 0x3FF))};
    else
        units = {char16_t(character)};
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(character));
    return "'" + Utf8FromUtf16(units) + "' (" + code + ")";
}

std::u16string Utf16FromUtf8(std::string_view text) {
    // One unit per byte is enough: ASCII needs exactly that, and four bytes make two units.
    std::u16string out(text.size(), u'\0');
    if (text.empty()) return out;
    int32_t n = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()), &n, text.data(),
                         int32_t(text.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) return {};
    out.resize(size_t(n));
    return out;
}

// Expects i to be less than text.size(), since the first byte is read unchecked.
size_t Utf8SequenceLength(std::string_view text, size_t i) {
    const unsigned c = uint8_t(text[i]);
    if (c < 0x80) return 1;
    // C0 and C1 could only begin overlong forms, and F5 upwards lies beyond U+10FFFF, so none of
    // them has a length.
    const size_t len = c >= 0xC2 && c <= 0xDF   ? 2
                       : c >= 0xE0 && c <= 0xEF ? 3
                       : c >= 0xF0 && c <= 0xF4 ? 4
                                                : 0;
    if (len == 0 || i + len > text.size()) return 0;
    for (size_t k = 1; k < len; ++k)
        if ((uint8_t(text[i + k]) & 0xC0) != 0x80) return 0;
    // Some lead bytes narrow the range of the second: E0 80 would be overlong, and ED A0 would
    // begin a surrogate.
    const unsigned c1 = uint8_t(text[i + 1]);
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) ||
        (c == 0xF4 && c1 > 0x8F))
        return 0;
    return len;
}

// Returns where the broken sequence starts, not the byte that breaks it: 41 E2 82 gives 1.
size_t Utf8Fault(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t len = Utf8SequenceLength(text, i);
        if (len == 0) return i;
        i += len;
    }
    return std::string_view::npos;
}

std::string Utf8FromUtf16(std::u16string_view text) {
    // A unit needs three bytes at most, and a pair takes four for its two. The extra byte is for
    // the terminator, which n does not count.
    std::string out(text.size() * 3 + 1, '\0');
    int32_t n = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), int32_t(out.size()), &n, reinterpret_cast<const UChar*>(text.data()),
                       int32_t(text.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return {};
    out.resize(size_t(n));
    return out;
}

} // namespace host
