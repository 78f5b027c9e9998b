// Accelerator cleaning and German-letter conversion.
#include "textconversion.h"

#include <cstring>

namespace {

// One template serves 8-bit and 16-bit text, so the tab comes in as the unit type in use. With
// cutAtTab, "&Open", a tab and "F3" gives "Open"; "&&" leaves nothing, as each mark is dropped.
template <typename Text, typename Unit> Text Cleaned(Text text, bool cutAtTab, Unit tab) {
    Text out;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == Unit('&')) {
            ++i;
        } else if (text[i] == Unit(8)) {
            // This may step past the end of the text; the loop condition then stops the scan.
            i += 100; // the backspace and the next 99 characters
        } else {
            out.push_back(text[i++]);
        }
    }
    if (cutAtTab) {
        // The search runs on the cleaned text, so a tab swallowed by a backspace does not cut.
        const size_t t = out.find(tab);
        if (t != Text::npos) out.erase(t, 255);
    }
    return out;
}

struct Letter {
    unsigned char latin1, macRoman;
    bool back; // also converted from MacRoman to Latin-1
};
// No value stands in both columns, so a converted byte is not matched again and a second toMac
// changes nothing. Since è and ù go one way, toWin leaves their MacRoman bytes as they are.
constexpr Letter kLetters[] = {{0xC4, 0x80, true}, {0xD6, 0x85, true},  {0xDC, 0x86, true},
                               {0xDF, 0xA7, true}, {0xE4, 0x8A, true},  {0xE8, 0x8F, false},
                               {0xF6, 0x9A, true}, {0xF9, 0x9D, false}, {0xFC, 0x9F, true}};

} // namespace

AnsiString clean(AnsiString text, bool cutAtTab) {
    return AnsiString(Cleaned<std::string, char>(text.std_str(), cutAtTab, '\t'));
}

eu16string clean(eu16string text, bool cutAtTab) {
    return eu16string(Cleaned<eu16stdstring, unsigned short>(text, cutAtTab, u'\t'));
}

char* toMac(char* text) {
    if (!text) return nullptr;
    for (char* p = text; *p; ++p)
        for (const Letter& l : kLetters)
            if (static_cast<unsigned char>(*p) == l.latin1) {
                *p = char(l.macRoman);
                break;
            }
    return text;
}

char* toWin(char* text) {
    for (char* p = text; *p; ++p)
        for (const Letter& l : kLetters)
            if (l.back && static_cast<unsigned char>(*p) == l.macRoman) {
                *p = char(l.latin1);
                break;
            }
    return text;
}

char* toMacRO(const char* text) {
    static char buffer[1000];
    if (!text) return nullptr;
    // One byte stays reserved for the zero, so a text of 1200 bytes is cut to 999.
    const size_t n = strnlen(text, sizeof buffer - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
    return toMac(buffer);
}
