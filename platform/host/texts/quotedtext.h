// Text from an input as a message quotes it: printable ASCII as it is, any other byte as \xNN (a
// control character that arrived as a \u escape too, once unescaped), so that no input puts its bytes
// on the terminal, a terminal's escape sequences or a binary file's alike. Past the first
// kQuotedBytes bytes the rest is left out and "..." says so, so that no value, however long, makes a
// message long.
//
// A message or listing of the program's own (names of its commands in two languages, lines of a
// list) shows text: `Shown::Text` keeps line breaks and well-formed UTF-8 characters from U+00A0 on
// as they are, and shows every other byte, a control character, one of U+0080..U+009F (which some
// terminals take as controls too) or a byte of malformed UTF-8 as \xNN all the same.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace host {

constexpr size_t kQuotedBytes = 40;

enum class Shown { Bytes, Text };

std::string QuotedText(std::string_view bytes, size_t most = kQuotedBytes, Shown shown = Shown::Bytes);
// Appends the byte as \xNN, two upper-case hex digits: the form QuotedText shows a byte in, and the
// score text writes a control byte in.
void AppendEscapedByte(std::string& out, unsigned char byte);

} // namespace host
