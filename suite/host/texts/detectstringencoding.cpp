// Encoding detection and decimal numbers.
#include "detectstringencoding.h"

#include <charconv>
#include <cstring>

// Classifies 8-bit text by its bytes of 128 and above and reads decimal numbers. The
// classification is sticky: after one positive result, any later text holding such a byte is
// positive too.
bool IsJapaneseVersion = false;

namespace {

// The bytes of the UTF-8 form of the accented letters a Western text commonly holds.
constexpr const char kWestern[] = "äöüßÄÖÜàÀáÁÈéÉèêÇâûç";

bool IsWesternByte(unsigned char b) {
    // Bytes are matched singly, so the lead byte C3 these letters share matches whatever follows
    // it.
    for (const char* p = kWestern; *p; ++p)
        if (static_cast<unsigned char>(*p) == b) return true;
    return false;
}

} // namespace

bool DetectStringEncoding(const char* text) {
    if (!text) return false;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p < 128) continue;
        if (IsJapaneseVersion || !IsWesternByte(*p)) {
            IsJapaneseVersion = true;
            return true;
        }
    }
    return false;
}

bool DetectStringEncoding(AnsiString text) {
    return DetectStringEncoding(text.c_str());
}

double CStringToFloat(char* text, double def) {
    if (!text) return def;
    if (char* comma = std::strchr(text, ',')) *comma = '.';
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    // from_chars rejects a leading plus, so it is skipped; "+-5" stays unreadable and gives def.
    if (*p == '+' && p[1] != '-') ++p;
    double v = 0;
    const auto r = std::from_chars(p, p + std::strlen(p), v);
    return r.ec == std::errc() ? v : def;
}
