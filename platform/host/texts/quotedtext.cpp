// Text from an input as a message quotes it.
#include "texts/quotedtext.h"

namespace host {

namespace {

// The length of the well-formed UTF-8 character of two to four bytes at the start of `bytes` that
// is printable (U+00A0 on, no surrogate, at most U+10FFFF); 0 for anything else.
size_t PrintableCharacter(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || bytes.size() < length) return 0;
    unsigned long code = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(bytes[k]);
        if ((c & 0xC0) != 0x80) return 0;
        code = code << 6 | (c & 0x3F);
    }
    static constexpr unsigned long kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code < 0xA0 || (code >= 0xD800 && code < 0xE000) || code > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

void AppendEscapedByte(std::string& out, unsigned char byte) {
    static const char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 15];
}

std::string QuotedText(std::string_view bytes, size_t most, Shown shown) {
    std::string out;
    size_t i = 0;
    while (i < bytes.size() && i < most) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const size_t character = shown == Shown::Text ? PrintableCharacter(bytes.substr(i)) : 0;
        if ((c >= 0x20 && c < 0x7F) || (shown == Shown::Text && c == '\n')) {
            out += char(c);
            ++i;
        } else if (character > 0 && i + character <= most) {
            out += bytes.substr(i, character);
            i += character;
        } else if (character > 0) {
            break; // a character is not cut in two
        } else {
            AppendEscapedByte(out, c);
            ++i;
        }
    }
    if (i < bytes.size()) out += "...";
    return out;
}

} // namespace host
