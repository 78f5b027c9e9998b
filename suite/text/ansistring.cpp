// AnsiString: 1-based byte string with clamped positions and C-locale number conversions.
#include "ansistring.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "eu16string.h"

namespace _AStrings {

namespace {

// Decimal text of v, whatever the process locale says.
template <typename T> std::string Decimal(T v) {
    // The longest 64-bit values take 20 characters, sign included, so the conversion fits.
    // to_chars writes no closing zero, which is why the string is built from the two pointers.
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// Bytes above 127, such as accented letters, pass unchanged, and the process locale has no
// influence.
char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

int Sign(int v) {
    return (v > 0) - (v < 0);
}

bool IsCSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

// Building a std::string from a null pointer is undefined, hence the test.
AnsiString::AnsiString(const char* s) : text(s != nullptr ? s : "") {}
AnsiString::AnsiString(const unsigned char* s) : AnsiString(reinterpret_cast<const char*>(s)) {}
AnsiString::AnsiString(char c) : text(1, c) {}
AnsiString::AnsiString(short v) : text(Decimal(v)) {}
AnsiString::AnsiString(unsigned short v) : text(Decimal(v)) {}
AnsiString::AnsiString(int v) : text(Decimal(v)) {}
AnsiString::AnsiString(unsigned int v) : text(Decimal(v)) {}
AnsiString::AnsiString(long v) : text(Decimal(v)) {}
AnsiString::AnsiString(unsigned long v) : text(Decimal(v)) {}
AnsiString::AnsiString(long long v) : text(Decimal(v)) {}
AnsiString::AnsiString(unsigned long long v) : text(Decimal(v)) {}

AnsiString::AnsiString(const eu16string& u) {
    // The returned buffer belongs to this constructor and is released with free once copied; on
    // null the text stays empty.
    char* roman = UniToRoman(u);
    if (roman != nullptr) {
        text = roman;
        std::free(roman);
    }
}

AnsiString::AnsiString(const unsigned short* u) {
    if (u == nullptr) return;
    // A character outside the 16-bit range takes two units and so becomes two "?".
    for (; *u != 0; ++u)
        text += *u < 256 ? static_cast<char>(*u) : '?';
}

const char* AnsiString::c_str() const {
    // Ten buffers in rotation spare an allocation for each text handed to a C function. A longer
    // text goes to its slot's own overflow storage, so it is never cut and keeps the same lifetime.
    constexpr std::size_t kSlots = 10, kRoom = 2048;
    static char buffers[kSlots][kRoom];
    static std::array<std::string, kSlots> overflow;
    static std::size_t last = 0;
    // All AnsiString objects share the slots, so a pointer that must last longer should come from
    // std_str() or be copied.
    last = (last + 1) % kSlots;
    // Strictly less leaves a byte for the zero: 2047 bytes still fit, 2048 go to the overflow
    // slot.
    if (text.size() < kRoom) {
        std::memcpy(buffers[last], text.data(), text.size());
        buffers[last][text.size()] = 0;
        return buffers[last];
    }
    overflow[last] = text;
    return overflow[last].c_str();
}

void AnsiString::ThrowIfOutOfRange(int& i) const {
    if (i < 1 || i > Length()) i = 1;
}

// Gives write access, so it must return a real byte: index 9 on "abc" refers to the "a". Code that
// writes at a position has to lengthen the text first, as TMsgDlg::Go does.
char& AnsiString::operator[](int i) {
    if (text.empty()) text = " ";
    ThrowIfOutOfRange(i);
    return text[static_cast<std::size_t>(i - 1)];
}

// Chosen only for const objects; reading a non-const text goes through the operator above and
// yields the first byte when out of range.
char AnsiString::operator[](int i) const {
    if (i < 1 || i > Length()) return ' ';
    return text[static_cast<std::size_t>(i - 1)];
}

AnsiString& AnsiString::Insert(const AnsiString& s, int i) {
    // Positions beyond the end append.
    const std::size_t at = i < 1 ? 0 : std::min(static_cast<std::size_t>(i - 1), text.size());
    text.insert(at, s.text);
    return *this;
}

AnsiString& AnsiString::Delete(unsigned int i, int n) {
    // A negative position arrives as a huge unsigned number and is ignored. A count past the end
    // is cut by erase: Delete(4, 10) on five bytes removes two.
    if (i == 0 || n < 1 || i > text.size()) return *this;
    text.erase(i - 1, static_cast<std::size_t>(n));
    return *this;
}

void AnsiString::SetLength(unsigned int n) {
    // Only shortens; a larger n leaves the text alone.
    if (n < text.size()) text.resize(n);
}

int AnsiString::Pos(const AnsiString& s) const {
    // An empty text gives 0 even for an empty s, whereas in a non-empty text an empty s is found
    // at 1.
    if (text.empty()) return 0;
    const std::size_t at = text.find(s.text);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

AnsiString AnsiString::SubString(int i, int n) const {
    if (text.empty() || n < 1 || i > Length()) return AnsiString();
    // A start below 1 moves to the front without reducing the count, so SubString(-2, 3) of
    // "abcdef" is "abc".
    const std::size_t from = i < 1 ? 0 : static_cast<std::size_t>(i - 1);
    return AnsiString(text.substr(from, static_cast<std::size_t>(n)));
}

AnsiString AnsiString::Trim() const {
    return TrimLeft().TrimRight();
}

AnsiString AnsiString::TrimLeft() const {
    // Only blanks are trimmed; tabs and line ends stay.
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? AnsiString() : AnsiString(text.substr(first));
}

AnsiString AnsiString::TrimRight() const {
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string::npos ? AnsiString() : AnsiString(text.substr(0, last + 1));
}

AnsiString AnsiString::UpperCase() const {
    AnsiString up(*this);
    for (char& c : up.text)
        c = AsciiUpper(c);
    return up;
}

AnsiString AnsiString::operator+(const AnsiString& s) const {
    AnsiString sum(*this);
    sum += s;
    return sum;
}

int AnsiString::Compare(const AnsiString& s) const {
    // std::string compares through char_traits<char>, which orders bytes as unsigned values.
    return Sign(text.compare(s.text));
}

int AnsiString::AnsiCompare(const AnsiString& s) const {
    return UpperCase().Compare(s.UpperCase());
}

int AnsiString::AnsiCompareIC(const AnsiString& s) const {
    return Compare(s);
}

AnsiString operator+(const char* a, const AnsiString& b) {
    return AnsiString(a) + b;
}

long StrToIntDef(const AnsiString& s, int def) {
    // Reads as "%ld" would, up to the first zero byte, in the C locale; out of range clamps.
    const std::string& t = s.std_str();
    const char* p = t.c_str();
    const char* end = p + std::strlen(p);
    while (p < end && IsCSpace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    // Consumes at most one sign, so "+-5" finds no digit next and gives def.
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    if (p == end || *p < '0' || *p > '9') return def;
    unsigned long magnitude = 0;
    const auto res = std::from_chars(p, end, magnitude);
    const unsigned long limit = negative ? static_cast<unsigned long>(LONG_MAX) + 1 : LONG_MAX;
    // The error code has to be tested as well, because from_chars leaves magnitude at 0 when the
    // digits overflow.
    if (res.ec == std::errc::result_out_of_range || magnitude > limit) return negative ? LONG_MIN : LONG_MAX;
    // The magnitude of LONG_MIN is one more than LONG_MAX and cannot be negated as a long, so it
    // is returned directly.
    if (negative) return magnitude == limit ? LONG_MIN : -static_cast<long>(magnitude);
    return static_cast<long>(magnitude);
}

AnsiString IntToStr(long v) {
    return AnsiString(v);
}

} // namespace _AStrings
