// stricmp, strnicmp and num2str, independent of the process locale.
#include "stricmp.h"

#include <charconv>

namespace {

// Compares 8-bit texts with only a to z folded, and writes integers in decimal.
int Folded(char c) {
    const auto s = static_cast<signed char>(c);
    return (s >= 'a' && s <= 'z') ? s - 'a' + 'A' : s;
}

} // namespace

int strnicmp(const char* a, const char* b, std::size_t n) {
    if (a == nullptr) a = "";
    if (b == nullptr) b = "";
    for (std::size_t i = 0; i < n; ++i) {
        const int x = Folded(a[i]), y = Folded(b[i]);
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
    return 0;
}

int stricmp(const char* a, const char* b) {
    // With the largest size_t as the limit, only a difference or the zero ends the loop.
    return strnicmp(a, b, static_cast<std::size_t>(-1));
}

int num2str(int v, char* buf) {
    // The longest value, -2147483648, takes exactly 11 characters, which leaves the twelfth byte
    // for the zero.
    const auto res = std::to_chars(buf, buf + 11, v);
    *res.ptr = 0;
    return static_cast<int>(res.ptr - buf);
}
