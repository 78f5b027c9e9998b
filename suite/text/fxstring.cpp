// The fx_str functions: zero-terminated UTF-16 texts, every bounded form kept within its room.
#include "fxstring.h"

#include <cstdarg>

#include "formattext.h"

// A null text counts as empty, which lets fx_strstr measure its needle without a test of its own.
std::size_t fx_strlen(const unsigned short* s) {
    std::size_t n = 0;
    if (s != nullptr)
        while (s[n] != 0)
            ++n;
    return n;
}

unsigned short* fx_strcpy(unsigned short* dst, std::size_t cap, const unsigned short* src) {
    if (dst == nullptr || cap == 0) return dst;
    std::size_t i = 0;
    // The bound i + 1 < cap saves the last unit for the zero: cap 4 turns "hello" into "hel". A
    // null src leaves an empty text.
    if (src != nullptr)
        for (; i + 1 < cap && src[i] != 0; ++i)
            dst[i] = src[i];
    dst[i] = 0;
    return dst;
}

unsigned short* fx_strcpy(unsigned short* dst, const unsigned short* src) {
    // The largest size switches the bound off, so the caller must provide room for all of src and
    // its zero.
    return fx_strcpy(dst, static_cast<std::size_t>(-1), src);
}

unsigned short* fx_strcat(unsigned short* dst, std::size_t cap, const unsigned short* src) {
    if (dst == nullptr || cap == 0) return dst;
    std::size_t at = 0;
    while (at < cap && dst[at] != 0)
        ++at;
    if (at == cap) { // no zero within the room: end the text at its last unit
        dst[cap - 1] = 0;
        return dst;
    }
    // The room left includes the zero: with cap 6 and "abc" in dst, three units remain and at most
    // two more characters fit.
    fx_strcpy(dst + at, cap - at, src);
    return dst;
}

unsigned short* fx_strncpy(unsigned short* dst, const unsigned short* src, std::size_t n) {
    std::size_t i = 0;
    if (src != nullptr)
        for (; i < n && src[i] != 0; ++i)
            dst[i] = src[i];
    // The rest is filled with zeros, so "ab" with n = 4 writes two of them. When src has n or more
    // units, no closing zero is written.
    for (; i < n; ++i)
        dst[i] = 0;
    return dst;
}

const unsigned short* fx_strchr(const unsigned short* s, unsigned short c) {
    if (s == nullptr) return nullptr;
    for (;; ++s) {
        // Comparing before the end test lets a search for 0 find the closing zero, as strchr does.
        if (*s == c) return s;
        if (*s == 0) return nullptr;
    }
}

unsigned short* fx_strchr(unsigned short* s, unsigned short c) {
    return const_cast<unsigned short*>(fx_strchr(static_cast<const unsigned short*>(s), c));
}

// Null compares as an empty text. The order is that of the unit values, with no regard to language
// or case.
int fx_strncmp(const unsigned short* a, const unsigned short* b, std::size_t n) {
    static const unsigned short empty = 0;
    if (a == nullptr) a = &empty;
    if (b == nullptr) b = &empty;
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
        if (a[i] == 0) return 0;
    }
    return 0;
}

int fx_strcmp(const unsigned short* a, const unsigned short* b) {
    return fx_strncmp(a, b, static_cast<std::size_t>(-1));
}

const unsigned short* fx_strstr(const unsigned short* hay, const unsigned short* needle) {
    if (hay == nullptr) return nullptr;
    const std::size_t n = fx_strlen(needle);
    if (n == 0) return hay;
    // The comparison stops at the zero of hay, so a needle longer than the rest is not read past
    // the end.
    for (; *hay != 0; ++hay)
        if (fx_strncmp(hay, needle, n) == 0) return hay;
    return nullptr;
}

unsigned short* fx_strstr(unsigned short* hay, const unsigned short* needle) {
    return const_cast<unsigned short*>(fx_strstr(static_cast<const unsigned short*>(hay), needle));
}

int fx_sprintf(unsigned short* dst, std::size_t cap, const unsigned short* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    const int n = VFormatText16(dst, cap, fmt, ap);
    va_end(ap);
    return n;
}
