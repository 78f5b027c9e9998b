// Text from an input as a message quotes it.
#include "texts/quotedtext.h"

#include "texts/macroman.h"

namespace host {

namespace {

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
