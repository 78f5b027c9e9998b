// The host's conversions between UTF-16, UTF-8 and Mac OS Roman, the 8-bit encoding in which
// older layouts hand texts over. Fixed, whatever the machine's locale.
#pragma once
#include <string>
#include <string_view>

namespace host {

// A character Mac OS Roman lacks becomes '?'.
std::string MacRomanFromUtf16(std::u16string_view text);
// Every byte has a Mac OS Roman character.
std::u16string Utf16FromMacRoman(std::string_view bytes);
// Invalid sequences become U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);
// Lone surrogates become U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

} // namespace host
