// Length-prefixed texts, memory moves and floor division of the companion library.
#include "hvx_pstrings.h"

#include <algorithm>
#include <cstring>
#include <string>

// Converts between C strings and texts whose first byte holds their length, searches and joins
// such texts within the 255 characters that byte can express, and adds independent helpers for
// memory moves and division. A null text is treated as empty when converted or searched.
void c2p(unsigned char (&out)[256], const char* text) {
    size_t n = text ? std::min<size_t>(std::strlen(text), 255) : 0;
    out[0] = static_cast<unsigned char>(n);
    if (n) std::memcpy(out + 1, text, n);
}

AnsiString p2ansi(const unsigned char* text) {
    if (!text) return AnsiString();
    return AnsiString(std::string(reinterpret_cast<const char*>(text + 1), text[0]).c_str());
}

short PStrChr(const unsigned char* text, char c) {
    if (!text) return 0;
    for (int i = 1; i <= text[0]; ++i)
        if (text[i] == static_cast<unsigned char>(c)) return short(i);
    return 0;
}

bool PStrCat(unsigned char* to, unsigned char* from) {
    if (!to || !from) return false;
    int room = 255 - to[0];
    // With 250 characters in to and 10 in from, five are appended and the result is false.
    int n = std::min<int>(from[0], room);
    std::memmove(to + 1 + to[0], from + 1, size_t(n));
    to[0] = static_cast<unsigned char>(to[0] + n);
    return n == from[0];
}

void BlockMove(const void* from, void* to, long n) {
    if (n > 0 && from && to) std::memmove(to, from, size_t(n));
}

void UtilModDiv(short a, short b, short* remainder, short* quotient) {
    int q = b ? a / b : 0;
    int r = a - q * b;
    // C++ division truncates toward zero: -7 by 2 gives -3 and remainder -1, corrected here to -4
    // and 1.
    if (r < 0) {
        r += b;
        q -= 1;
    }
    if (remainder) *remainder = short(r);
    if (quotient) *quotient = short(q);
}
