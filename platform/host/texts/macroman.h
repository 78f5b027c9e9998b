// The host's conversions between UTF-16, UTF-8 and Mac OS Roman, the 8-bit encoding in which
// older layouts hand texts over. Fixed, whatever the machine's locale.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// A character Mac OS Roman lacks becomes '?'.
std::string MacRomanFromUtf16(std::u16string_view text);
// Every byte has a Mac OS Roman character.
std::u16string Utf16FromMacRoman(std::string_view bytes);
// The first character of the text that Mac OS Roman has no form for (one that MacRomanFromUtf16
// turns into '?' or leaves out), as its code point; 0 when it has a form for every one.
char32_t FirstCharacterMacRomanLacks(std::u16string_view text);
// "'Р' (U+0420)": a character as a message names it.
std::string CharacterNamed(char32_t character);
// Invalid sequences become U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);
// Lone surrogates become U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

// The length of the well-formed UTF-8 sequence that starts at text[i] (1 for ASCII), 0 when the
// bytes there are none: cut short, overlong, a surrogate, beyond U+10FFFF, or a byte no sequence
// starts with.
size_t Utf8SequenceLength(std::string_view text, size_t i);
// The first byte at which the text stops being UTF-8; npos when it is UTF-8 throughout.
size_t Utf8Fault(std::string_view text);

} // namespace host
