// The suite's UTF-16 string: a standard string of 16-bit code units with the same forgiving,
// 1-based position operations as AnsiString, built from UTF-8, system-encoded, UTF-32 and UTF-16 text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <ios>
#include <string>

namespace _AStrings {
class AnsiString;
}

// Character traits for 16-bit code units, compared as unsigned values.
struct eu16traits {
    using char_type = unsigned short;
    using int_type = int;
    using off_type = std::streamoff;
    using pos_type = std::streampos;
    using state_type = std::mbstate_t;

    static constexpr void assign(char_type& r, const char_type& a) noexcept { r = a; }
    static constexpr bool eq(char_type a, char_type b) noexcept { return a == b; }
    static constexpr bool lt(char_type a, char_type b) noexcept { return a < b; }
    static constexpr int compare(const char_type* a, const char_type* b, std::size_t n) noexcept {
        for (std::size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
        return 0;
    }
    static constexpr std::size_t length(const char_type* s) noexcept {
        std::size_t n = 0;
        while (s[n] != 0)
            ++n;
        return n;
    }
    static constexpr const char_type* find(const char_type* s, std::size_t n, const char_type& a) noexcept {
        for (std::size_t i = 0; i < n; ++i)
            if (s[i] == a) return s + i;
        return nullptr;
    }
    static char_type* move(char_type* d, const char_type* s, std::size_t n) noexcept {
        if (n != 0) std::memmove(d, s, n * sizeof(char_type));
        return d;
    }
    static char_type* copy(char_type* d, const char_type* s, std::size_t n) noexcept {
        if (n != 0) std::memcpy(d, s, n * sizeof(char_type));
        return d;
    }
    static constexpr char_type* assign(char_type* s, std::size_t n, char_type a) noexcept {
        for (std::size_t i = 0; i < n; ++i)
            s[i] = a;
        return s;
    }
    static constexpr int_type eof() noexcept { return -1; }
    static constexpr int_type not_eof(int_type c) noexcept { return c == eof() ? 0 : c; }
    static constexpr char_type to_char_type(int_type c) noexcept { return static_cast<char_type>(c); }
    static constexpr int_type to_int_type(char_type c) noexcept { return c; }
    static constexpr bool eq_int_type(int_type a, int_type b) noexcept { return a == b; }
};

// The standard string the suite's UTF-16 string is built on.
using eu16stdstring = std::basic_string<unsigned short, eu16traits>;

class eu16string : public eu16stdstring {
  public:
    // Construction
    eu16string() = default;
    eu16string(const eu16string&) = default;
    eu16string(eu16string&&) = default;
    eu16string& operator=(const eu16string&) = default;
    eu16string& operator=(eu16string&&) = default;
    eu16string(const eu16stdstring& s) : eu16stdstring(s) {}
    eu16string(eu16stdstring&& s) : eu16stdstring(std::move(s)) {}
    eu16string(const unsigned short* s);                // up to the zero unit; null gives empty
    eu16string(const unsigned short* s, std::size_t n); // exactly n units
    eu16string(const char* s);                          // system text encoding; empty when undecodable
    eu16string(const unsigned char* s);                 // UTF-8; empty when not valid UTF-8
    eu16string(unsigned int c);                         // one code point (a pair above 0xFFFF)
    eu16string(int c) : eu16string(static_cast<unsigned int>(c)) {}
    eu16string(char c);           // one byte in the system text encoding; empty for 0
    eu16string(const wchar_t* s); // zero-terminated UTF-32
    virtual ~eu16string() = default;

    // 1-based, clamping operations
    int Length() const { return static_cast<int>(size()); }
    int AnsiPos(const eu16string& s) const;
    void AnsiDelete(unsigned int i, int n);
    void AnsiInsert(eu16string s, unsigned int i);
    eu16string AnsiSubString(int i, int n) const;
    void AnsiSetLength(unsigned int n);
    unsigned short AnsiCharAtIndex(int i) const;
    unsigned short& AnsiCharAtIndex(int i);

    // The text in the system text encoding, '?' for each character without a form there.
    void GetStdString(std::string& out) const;

    bool operator==(const eu16string& o) const {
        return static_cast<const eu16stdstring&>(*this) == static_cast<const eu16stdstring&>(o);
    }
};

// Number conversions
int StrToIntDef(const eu16string& s, int def);
eu16string IntToEu16Str(long v);

// Between the two string classes
eu16string AnsiToeu16string(const _AStrings::AnsiString& a);
_AStrings::AnsiString eu16stringToAnsiString(const eu16string& u);
// A new zero-terminated Mac OS Roman text (release with free()), or null when a character has no form there.
char* UniToRoman(const eu16string& u);

// The UTF-16 text in a record from a byte offset up to its zero unit or the record's end.
eu16string UnitsAt(const uint8_t* bytes, int size, int offset);

// UTF-32 to UTF-16
bool GetSurrogatePairForLongCharacter(unsigned int c, unsigned short* out);
std::size_t utf32_to_utf16(const wchar_t* src, std::size_t n, unsigned short* dst, std::size_t cap);
