// Text from an input as a message quotes it: printable ASCII as it is, any other byte as \xNN (a
// control character that arrived as a \u escape too, once unescaped), so that no input puts its bytes
// on the terminal, a terminal's escape sequences or a binary file's alike. Past the first
// kQuotedBytes bytes the rest is left out and "..." says so, so that no value, however long, makes a
// message long.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace host {

constexpr size_t kQuotedBytes = 40;

std::string QuotedText(std::string_view bytes, size_t most = kQuotedBytes);

} // namespace host
