// Text from an input as a message quotes it.
#include "texts/quotedtext.h"

namespace host {

std::string QuotedText(std::string_view bytes, size_t most) {
    static const char digits[] = "0123456789ABCDEF";
    std::string shown;
    for (unsigned char c : bytes.substr(0, most)) {
        if (c >= 0x20 && c < 0x7F) {
            shown += char(c);
        } else {
            shown += "\\x";
            shown += digits[c >> 4];
            shown += digits[c & 15];
        }
    }
    if (bytes.size() > most) shown += "...";
    return shown;
}

} // namespace host
