// eu16string: construction from the various encodings and the 1-based clamping operations.
#include "eu16string.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ansistring.h"
#include "textencoding.h"

namespace {

// Going through an empty string gives the constructors one outcome for bad input: they end up as
// an empty text rather than a partly decoded one.
eu16string Decoded(TextEncoding enc, const char* bytes, std::size_t n) {
    eu16string out;
    DecodeText(enc, bytes, n, out); // leaves out empty on failure
    return out;
}

// The range from tab to carriage return covers the five control characters that C counts as white
// space. Testing the values directly keeps the process locale out of it.
bool IsCSpace(unsigned short c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

// The null test has to come first, because assign would measure the text by reading through the
// pointer.
eu16string::eu16string(const unsigned short* s) {
    if (s != nullptr) assign(s);
}

eu16string::eu16string(const unsigned short* s, std::size_t n) {
    if (s != nullptr) assign(s, n);
}

eu16string::eu16string(const char* s) {
    if (s != nullptr) *this = Decoded(GetApplicationTextEncoding(), s, std::strlen(s));
}

eu16string::eu16string(const unsigned char* s) {
    if (s != nullptr) {
        const char* bytes = reinterpret_cast<const char*>(s);
        *this = Decoded(TextEncoding::UTF8, bytes, std::strlen(bytes));
    }
}

// Zero gives an empty text, not a text holding one zero unit. pair[1] is filled only when the call
// returns true, so the other branch reads pair[0] alone.
eu16string::eu16string(unsigned int c) {
    unsigned short pair[2];
    if (GetSurrogatePairForLongCharacter(c, pair))
        assign(pair, 2);
    else if (pair[0] != 0)
        assign(1, pair[0]);
}

eu16string::eu16string(char c) {
    if (c != 0) *this = Decoded(GetApplicationTextEncoding(), &c, 1);
}

eu16string::eu16string(const wchar_t* s) {
    if (s == nullptr) return;
    const std::size_t n = std::wcslen(s);
    // The worst case is a surrogate pair for each input character plus the closing zero, so 2 * n
    // + 1 units always suffice and the conversion cannot stop early.
    std::vector<unsigned short> scratch(2 * n + 1);
    const std::size_t got = utf32_to_utf16(s, n, scratch.data(), scratch.size());
    assign(scratch.data(), got);
}

// Zero means not found, so a match at the very start gives 1. An empty text gives 0 even for an
// empty s, while in a text with content an empty s is found at 1.
int eu16string::AnsiPos(const eu16string& s) const {
    if (empty()) return 0;
    const std::size_t at = find(s);
    return at == npos ? 0 : static_cast<int>(at) + 1;
}

// A count reaching past the end is cut by erase itself: i = 3 and n = 10 on "abcd" leave "ab".
void eu16string::AnsiDelete(unsigned int i, int n) {
    if (i == 0 || n < 1 || i > size()) return;
    erase(i - 1, static_cast<std::size_t>(n));
}

void eu16string::AnsiInsert(eu16string s, unsigned int i) {
    // Front for 0 and 1, appended beyond the end; the whole rest of the text is kept.
    const std::size_t at = i <= 1 ? 0 : std::min<std::size_t>(i - 1, size());
    insert(at, s);
}

// A start below 1 moves to the first unit without shortening n, so i = -1 and n = 2 on "abcd" give
// "ab".
eu16string eu16string::AnsiSubString(int i, int n) const {
    if (empty() || n < 1 || i > Length()) return eu16string();
    const std::size_t from = i < 1 ? 0 : static_cast<std::size_t>(i - 1);
    return eu16string(substr(from, static_cast<std::size_t>(n)));
}

// This only shortens; a length at or above the present one changes nothing.
void eu16string::AnsiSetLength(unsigned int n) {
    if (n < size()) resize(n);
}

unsigned short eu16string::AnsiCharAtIndex(int i) const {
    if (i < 1 || i > Length()) return ' ';
    return (*this)[static_cast<std::size_t>(i - 1)];
}

// Overload choice follows the constness of the text. An index out of range gives the first unit
// here, while the const form gives a blank. The reference lasts only until the text is next
// changed in size.
unsigned short& eu16string::AnsiCharAtIndex(int i) {
    // For an empty text this is the terminating zero, which callers only read.
    if (i < 1 || i > Length()) i = 1;
    return data()[i - 1];
}

void eu16string::GetStdString(std::string& out) const {
    out.clear();
    EncodeText(GetApplicationTextEncoding(), data(), size(), out, Unmappable::Question);
}

// The default is used only for an empty text: "abc" gives 0, not def.
int StrToIntDef(const eu16string& s, int def) {
    // The platform's integer reading: white space, sign, digits; 0 without a number; clamps to int.
    if (s.empty()) return def;
    std::size_t i = 0;
    while (i < s.size() && IsCSpace(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        // The cap is one above INT_MAX so that "-2147483648" still negates to exactly INT_MIN. It
        // also keeps v small enough that the next multiplication by ten cannot overflow.
        if (v > static_cast<long long>(INT_MAX) + 1)
            v = static_cast<long long>(INT_MAX) + 1; // saturate; keeps reading the digits
    }
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

eu16string UnitsAt(const uint8_t* bytes, int size, int offset) {
    eu16string out;
    // Both bytes of a unit must lie inside the record, so an odd last byte is ignored: size 5 from
    // offset 0 reads at 0 and 2, then stops.
    for (int i = offset; i + 1 < size; i += 2) {
        unsigned short u;
        // Copying the bytes allows an odd offset, where reading through a unit pointer could be
        // misaligned. The unit is taken in the machine's byte order.
        std::memcpy(&u, bytes + i, 2);
        if (u == 0) break;
        out.push_back(u);
    }
    return out;
}

eu16string IntToEu16Str(long v) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no closing zero, so the std::string supplies the one that the constructor's
    // strlen needs.
    return eu16string(std::string(buf, res.ptr).c_str());
}

// The text passes as a zero-terminated one, so it ends at the first zero byte inside a.
eu16string AnsiToeu16string(const AnsiString& a) {
    return eu16string(a.c_str());
}

AnsiString eu16stringToAnsiString(const eu16string& u) {
    return AnsiString(u);
}

char* UniToRoman(const eu16string& u) {
    std::string roman;
    if (!EncodeText(TextEncoding::MacRoman, u.data(), u.size(), roman, Unmappable::Fail)) return nullptr;
    // Room for four bytes per unit, as callers of the original expect, and the zero.
    char* out = static_cast<char*>(std::malloc(u.size() * 4 + 1));
    if (out == nullptr) return nullptr;
    std::memcpy(out, roman.data(), roman.size());
    out[roman.size()] = 0;
    return out;
}

// The result says whether c needs two units, and a null out just asks that question. For 0x1F600
// the offset is 0xF600, whose upper bits give 0xD83D and lower ten bits 0xDE00.
bool GetSurrogatePairForLongCharacter(unsigned int c, unsigned short* out) {
    if (c >= 0x10000 && c < 0x110000) {
        if (out != nullptr) {
            out[0] = static_cast<unsigned short>(0xD800 + ((c - 0x10000) >> 10));
            out[1] = static_cast<unsigned short>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        return true;
    }
    if (out != nullptr) out[0] = static_cast<unsigned short>(c & 0xFFFF);
    return false;
}

std::size_t utf32_to_utf16(const wchar_t* src, std::size_t n, unsigned short* dst, std::size_t cap) {
    if (dst == nullptr || cap == 0) return 0;
    std::size_t w = 0;
    // One unit is held back for the closing zero throughout, hence w + 1 < cap. A null src leaves
    // the loop at once and yields an empty text.
    for (std::size_t r = 0; src != nullptr && r < n && w + 1 < cap; ++r) {
        const auto c = static_cast<unsigned int>(src[r]);
        if (c < 0x10000) {
            // A surrogate value is no character in UTF-32, so it becomes the replacement character
            // instead of half a pair.
            dst[w++] = (c >= 0xD800 && c <= 0xDFFF) ? 0xFFFD : static_cast<unsigned short>(c);
        } else if (c < 0x110000) {
            if (w + 2 >= cap) break; // the pair and the terminator no longer fit
            GetSurrogatePairForLongCharacter(c, dst + w);
            w += 2;
        } else {
            dst[w++] = 0xFFFD;
        }
    }
    dst[w] = 0;
    return w;
}
