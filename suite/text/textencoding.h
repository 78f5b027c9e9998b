// The one place where texts change encoding. 8-bit texts are in the system text encoding, which is
// Mac OS Roman whatever the machine's locale, so that 8-bit and UTF-16 texts round-trip as on the
// original platform; Windows-1252, Latin-1 and UTF-8 are offered for files and conversions.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "eu16string.h"

enum class TextEncoding { MacRoman, WindowsLatin1, Latin1, UTF8 };

// What encoding does with a character that has no form in the target encoding.
enum class Unmappable {
    Fail,    // the whole conversion fails
    Question // the character becomes '?'
};

// The platform's system text encoding: always Mac OS Roman.
TextEncoding GetApplicationTextEncoding();

// Decodes n bytes into out. False, with out empty, when any byte sequence is invalid in the encoding.
bool DecodeText(TextEncoding enc, const char* bytes, std::size_t n, eu16string& out);

// Encodes n UTF-16 units into out. Lone surrogates count as characters without a form. With
// Unmappable::Fail a character without a form gives false and an empty out.
bool EncodeText(TextEncoding enc, const unsigned short* units, std::size_t n, std::string& out,
                Unmappable how);

// An 8-bit text in the system text encoding (where every byte is a character) as UTF-8.
std::string Utf8FromSystemText(std::string_view bytes);

// A zero-terminated UTF-32 text (the option table's labels) as UTF-8; invalid code points become
// U+FFFD. A null text gives the empty text.
std::string Utf8FromUtf32(const char32_t* text);

// Orders two UTF-16 texts ignoring letter case (Unicode case folding: "ß" matches "SS"):
// negative, 0 or positive.
int CompareIgnoringCase(std::u16string_view a, std::u16string_view b);
