// Text from an input as a message quotes it.
#include "texts/quotedtext.h"

#include "texts/macroman.h"

namespace host {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// The length of the well-formed UTF-8 character of two to four bytes at the start of `bytes` that
// is printable (U+00A0 on); 0 for anything else.
size_t PrintableCharacter(std::string_view bytes) {
    const size_t length = Utf8SequenceLength(bytes, 0);
    if (length < 2 ||
        (static_cast<unsigned char>(bytes[0]) == 0xC2 && static_cast<unsigned char>(bytes[1]) < 0xA0))
        return 0; // U+0080..U+009F
    return length;
}

} // namespace

void AppendEscapedByte(std::string& out, unsigned char byte) {
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
}

char32_t LayoutControlAt(std::string_view bytes) {
    if (bytes.size() < 3 || static_cast<unsigned char>(bytes[0]) != 0xE2) return 0;
    const auto second = static_cast<unsigned char>(bytes[1]), third = static_cast<unsigned char>(bytes[2]);
    if ((second != 0x80 && second != 0x81) || (third & 0xC0) != 0x80) return 0;
    const char32_t c = 0x2000 + char32_t((second & 0x3F) << 6) + char32_t(third & 0x3F);
    const bool layout = (c >= 0x200E && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
                        (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029;
    return layout ? c : 0;
}

void AppendEscapedCharacter(std::string& out, char32_t character) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kDigits[(character >> shift) & 15];
}

std::string QuotedText(std::string_view bytes, size_t most, Shown shown) {
    std::string out;
    size_t i = 0;
    while (i < bytes.size() && i < most) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const size_t character = PrintableCharacter(bytes.substr(i));
        if ((c >= 0x20 && c < 0x7F) || (shown == Shown::Text && c == '\n')) {
            out += char(c);
            ++i;
        } else if (character > 0 && i + character > most) {
            break; // a character is not cut in two
        } else if (const char32_t control = LayoutControlAt(bytes.substr(i))) {
            AppendEscapedCharacter(out, control);
            i += character;
        } else if (character > 0) {
            out += bytes.substr(i, character);
            i += character;
        } else {
            AppendEscapedByte(out, c);
            ++i;
        }
    }
    if (i < bytes.size()) out += "...";
    return out;
}

} // namespace host
