// Text from an input as a message quotes it: printable ASCII and well-formed UTF-8 characters from
// U+00A0 on as they are, any other byte as \xNN (a control character that arrived as a \u escape
// too, once unescaped; one of U+0080..U+009F, which some terminals take as controls; a byte of
// malformed UTF-8), and the controls that turn or break a line's direction (U+200E..U+200F,
// U+202A..U+202E, U+2066..U+2069, U+2028..U+2029) as \uNNNN, so that no input puts its bytes on
// the terminal, a terminal's escape sequences, a binary file's or a text made to read backwards
// alike. Past the first kQuotedBytes bytes the rest is left out and "..." says so, so that no
// value, however long, makes a message long.
//
// `Shown::Word` quotes a word within a message (a name, a value): a line break in it is a control
// like any other. `Shown::Text` quotes a whole message or listing, whose line breaks are kept.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace host {

constexpr size_t kQuotedBytes = 40;

enum class Shown { Word, Text };

std::string QuotedText(std::string_view bytes, size_t most = kQuotedBytes, Shown shown = Shown::Word);
// Appends the byte as \xNN, two upper-case hex digits: the form QuotedText shows a byte in, and the
// score text writes a control byte in.
void AppendEscapedByte(std::string& out, unsigned char byte);
// The direction or line-separator control whose UTF-8 starts `bytes` (one QuotedText shows as
// \uNNNN), as its code point; 0 for anything else. Its UTF-8 is three bytes long.
char32_t LayoutControlAt(std::string_view bytes);
// Appends the character as \uNNNN, four upper-case hex digits: the form QuotedText shows a layout
// control in, and the score text writes one in.
void AppendEscapedCharacter(std::string& out, char32_t character);

} // namespace host
