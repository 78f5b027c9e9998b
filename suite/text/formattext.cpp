// The formatter behind FormatText and fx_sprintf: one parser over 8-bit or UTF-16 formats, numbers
// written by std::to_chars so that no locale can change them.
#include "formattext.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <limits>
#include <type_traits>
#include <vector>

#include "eu16string.h"
#include "textencoding.h"

namespace {

// Widths and precisions beyond this are taken as this: no text needs more, and no format can ask
// the formatter for an unbounded amount of memory.
constexpr int kMaxField = 1 << 20;

// The string type follows the output character, which lets a single Formatter template serve both
// kinds of text.
template <typename Ch> using Str = std::conditional_t<std::is_same_v<Ch, char>, std::string, eu16stdstring>;

// A text in the system encoding, as the output's characters.
template <typename Ch> Str<Ch> FromBytes(const char* p, std::size_t n) {
    if constexpr (std::is_same_v<Ch, char>) {
        return std::string(p, n);
    } else {
        eu16string u;
        if (!DecodeText(GetApplicationTextEncoding(), p, n, u)) return eu16stdstring(n, '?');
        return u;
    }
}

// A UTF-16 text as the output's characters.
template <typename Ch> Str<Ch> FromUnits(const unsigned short* p, std::size_t n) {
    if constexpr (std::is_same_v<Ch, char>) {
        std::string out;
        EncodeText(GetApplicationTextEncoding(), p, n, out, Unmappable::Question);
        return out;
    } else {
        return eu16stdstring(p, n);
    }
}

// Each byte is widened by a plain cast with no decoding, so this suits only ASCII: the digits,
// signs and fixed words the formatter makes itself.
template <typename Ch> Str<Ch> FromAscii(const std::string& s) {
    Str<Ch> out;
    for (char c : s)
        out.push_back(static_cast<Ch>(c));
    return out;
}

enum class Size { None, Char, Short, Long, LongLong, LongDouble, Max, SizeT, PtrDiff };

// The defaults describe a bare conversion. Precision needs -1 for "not given" because 0 is a real
// request: "%f" writes six decimals, "%.0f" none.
struct Spec {
    bool minus = false, plus = false, space = false, alt = false, zero = false;
    int width = 0;
    int precision = -1; // none
    Size size = Size::None;
    char conv = 0;
};

// The buffer would hold even the 64 binary digits of the largest value. to_chars writes letters in
// lower case, so upper case is made afterwards.
std::string Digits(unsigned long long v, int base, bool upper) {
    char buf[72];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, base);
    std::string s(buf, res.ptr);
    if (upper)
        for (char& c : s)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Zeros between the sign or prefix and the digits, for the '0' flag.
std::string ZeroPadded(const Spec& s, const std::string& prefix, const std::string& body) {
    // For "%05d" and -42 the prefix "-" and body "42" take 3 characters, so two zeros go between
    // them: "-0042". Without the flag, or with '-', the width is left to Field, which pads with
    // blanks.
    const std::size_t len = prefix.size() + body.size();
    if (s.zero && !s.minus && static_cast<std::size_t>(s.width) > len)
        return prefix + std::string(static_cast<std::size_t>(s.width) - len, '0') + body;
    return prefix + body;
}

// Sign and magnitude come separately so that the most negative value needs no special case. The
// Spec is a copy because the zero flag may be cleared below.
std::string IntegerField(Spec s, bool negative, unsigned long long mag) {
    const int base = s.conv == 'o' ? 8 : (s.conv == 'x' || s.conv == 'X' || s.conv == 'p') ? 16 : 10;
    // A precision of 0 with the value 0 writes no digits at all, as in C.
    std::string body = (s.precision == 0 && mag == 0) ? std::string() : Digits(mag, base, s.conv == 'X');
    // For integers the precision is the least number of digits: "%.5d" with -42 gives "-00042",
    // the sign not counted.
    if (s.precision > 0 && static_cast<std::size_t>(s.precision) > body.size())
        body.insert(0, static_cast<std::size_t>(s.precision) - body.size(), '0');
    // This follows the precision step so that a zero already put in front counts: "%#o" with 8
    // gives "010", and "%#.3o" gives "010" too, not "0010".
    if (s.alt && base == 8 && (body.empty() || body[0] != '0')) body.insert(0, 1, '0');
    std::string prefix;
    if (s.conv == 'd' || s.conv == 'i') prefix = negative ? "-" : s.plus ? "+" : s.space ? " " : "";
    // With '#', zero gets no "0x", while 'p' has it whatever the value.
    if ((s.alt && base == 16 && mag != 0) || s.conv == 'p') prefix += s.conv == 'X' ? "0X" : "0x";
    // A given precision switches the '0' flag off, so "%08.3d" with 5 gives "005" after five
    // blanks. It must be cleared before ZeroPadded looks at it.
    if (s.precision >= 0) s.zero = false;
    return ZeroPadded(s, prefix, body);
}

std::string FloatField(const Spec& s, double v) {
    const bool upper = s.conv == 'F' || s.conv == 'E' || s.conv == 'G';
    // signbit also sees the sign of negative zero, so -0.0 gives "-0.000000". The digits are then
    // made from the absolute value, which keeps the sign out of the body for zero padding.
    const std::string sign = std::signbit(v) ? "-" : s.plus ? "+" : s.space ? " " : "";
    std::string body;
    bool finite = std::isfinite(v);
    if (!finite) {
        body = std::isnan(v) ? "nan" : "inf";
    } else {
        const char kind = static_cast<char>(s.conv | 0x20); // f, e or g
        const int want = s.precision < 0 ? 6 : s.precision;
        // A double has at most 1074 digits after the point; beyond that every digit is a zero.
        const int limit = kind == 'g' ? 800 : 1074;
        // to_chars is asked for no more than the limit and the rest is added as literal zeros:
        // "%.1100f" takes 1074 digits from it and 26 zeros from extra.
        const int prec = want < limit ? want : limit;
        const std::chars_format fmt = kind == 'f'   ? std::chars_format::fixed
                                      : kind == 'e' ? std::chars_format::scientific
                                                    : std::chars_format::general;
        // The longest fixed result is 309 digits, a point and 1074 decimals, 1384 characters in
        // all, so the buffer cannot run out. A higher limit would need a larger buffer.
        std::vector<char> buf(2048);
        const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(v), fmt, prec);
        body.assign(buf.data(), res.ptr);
        if (kind != 'g') {
            // In scientific form the added zeros belong before the exponent. The search relies on
            // the body still being in lower case.
            const std::size_t at = kind == 'e' ? body.find('e') : body.size();
            std::string extra(static_cast<std::size_t>(want - prec), '0');
            // With '#' the point stays even without decimals: 3.0 gives "3." for "%#.0f" and
            // "3.e+00" for "%#.0e".
            if (want == 0 && s.alt) extra = ".";
            body.insert(at, extra);
        }
    }
    // Upper case comes after the search for 'e' above, and also turns "inf" and "nan" into "INF"
    // and "NAN".
    if (upper)
        for (char& c : body)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!finite) {
        // Infinity and NaN are never filled with zeros, so "%05f" with infinity gives two blanks
        // and "inf".
        Spec plain = s;
        plain.zero = false;
        return ZeroPadded(plain, sign, body);
    }
    return ZeroPadded(s, sign, body);
}

// Turns one format and its arguments into text of at most limit characters. It works on its own
// copy of the argument list, so the caller's list does not move and the destructor must end the
// copy. Copying a Formatter is barred because of that list. Run uses up the arguments and adds to
// out, so an object serves for one run.
template <typename Ch> class Formatter {
  public:
    Formatter(std::size_t limit, va_list args) : limit(limit) { va_copy(ap, args); }
    ~Formatter() { va_end(ap); }
    Formatter(const Formatter&) = delete;
    Formatter& operator=(const Formatter&) = delete;

    Str<Ch> Run(const Ch* f) {
        // Once the limit is reached the rest of the format is not parsed, so the result has the
        // length of the cut text, not the full length snprintf would report. A null format gives
        // an empty text.
        while (f != nullptr && *f != 0 && out.size() < limit) {
            if (*f != '%') {
                const Ch* run = f;
                while (*f != 0 && *f != '%')
                    ++f;
                Put(Str<Ch>(run, static_cast<std::size_t>(f - run)));
                continue;
            }
            f = Conversion(f);
        }
        return out;
    }

  private:
    // out never grows beyond limit, so the subtraction cannot wrap. With limit 5 and 3 characters
    // written, just the first two of s are taken.
    void Put(const Str<Ch>& s) { out.append(s, 0, limit - out.size()); }
    // The count is cut before appending, so a huge width takes no more memory than the limit
    // allows.
    void Blanks(std::size_t n) { out.append(n < limit - out.size() ? n : limit - out.size(), ' '); }

    // The width is a minimum: a longer body is not shortened. It counts output characters, that is
    // bytes in 8-bit text and units in UTF-16.
    void Field(const Spec& s, const Str<Ch>& body) {
        const std::size_t pad = static_cast<std::size_t>(s.width) > body.size() ? s.width - body.size() : 0;
        if (!s.minus) Blanks(pad);
        Put(body);
        if (s.minus) Blanks(pad);
    }

    static int Number(const Ch*& f) {
        long long v = 0;
        // Digits are still consumed after v has passed kMaxField, otherwise the rest would be
        // taken for the conversion letter. v stops growing there, so it cannot overflow. With no
        // digits the result is 0, which makes "%.f" mean precision 0.
        for (; *f >= '0' && *f <= '9'; ++f)
            if (v < kMaxField) v = v * 10 + (*f - '0');
        return v < kMaxField ? static_cast<int>(v) : kMaxField;
    }

    static int Clamp(int v) { return v < kMaxField ? v : kMaxField; }

    // Parses and writes one conversion starting at its '%'; returns the position after it.
    const Ch* Conversion(const Ch* start) {
        const Ch* f = start + 1;
        Spec s;
        // Flags may come in any order and repeat. A '0' met here is always a flag, so "%05d" sets
        // zero and leaves 5 as the width.
        for (;; ++f) {
            if (*f == '-')
                s.minus = true;
            else if (*f == '+')
                s.plus = true;
            else if (*f == ' ')
                s.space = true;
            else if (*f == '#')
                s.alt = true;
            else if (*f == '0')
                s.zero = true;
            else
                break;
        }
        if (*f == '*') {
            ++f;
            // Arguments must be fetched in the order C passes them: width, then precision, then
            // the value itself.
            const int w = va_arg(ap, int);
            if (w < 0) s.minus = true;
            // A negative width means left alignment in its absolute value, so -8 acts like "-8" in
            // the format. The smallest int has no positive counterpart, so it is replaced before
            // the negation could overflow.
            s.width = w < 0 ? (w == std::numeric_limits<int>::min() ? kMaxField : Clamp(-w)) : Clamp(w);
        } else {
            s.width = Number(f);
        }
        if (*f == '.') {
            ++f;
            if (*f == '*') {
                ++f;
                const int p = va_arg(ap, int);
                // A negative precision argument counts as none given, so "%.*f" with -1 writes six
                // decimals.
                s.precision = p < 0 ? -1 : Clamp(p);
            } else {
                s.precision = Number(f);
            }
        }
        s.size = SizeModifier(f);
        // For a format ending in "%5" those two characters are written. Returning the position of
        // the zero lets Run stop there.
        if (*f == 0) { // an unfinished conversion stands as it is
            Put(Str<Ch>(start, static_cast<std::size_t>(f - start)));
            return f;
        }
        // A plain cast would cut a UTF-16 unit to its low byte, making 0x0164 look like 'd'. The
        // '?' matches no conversion, so Convert copies the text as it stands.
        s.conv = *f < 0x80 ? static_cast<char>(*f) : '?';
        ++f;
        Convert(s, start, f);
        return f;
    }

    // Moves f past the modifier and looks one character ahead to tell "hh" from "h" and "ll" from
    // "l". Without a modifier f stays where it is.
    static Size SizeModifier(const Ch*& f) {
        switch (*f) {
        case 'h':
            ++f;
            if (*f == 'h') {
                ++f;
                return Size::Char;
            }
            return Size::Short;
        case 'l':
            ++f;
            if (*f == 'l') {
                ++f;
                return Size::LongLong;
            }
            return Size::Long;
        case 'q':
            ++f;
            return Size::LongLong;
        case 'L':
            ++f;
            return Size::LongDouble;
        case 'j':
            ++f;
            return Size::Max;
        case 'z':
            ++f;
            return Size::SizeT;
        case 't':
            ++f;
            return Size::PtrDiff;
        default:
            return Size::None;
        }
    }

    // The type given to va_arg must be the one the caller passed. Types below int arrive widened
    // to int, so they are read as int and then narrowed: "%hhd" with 300 gives 44.
    long long Signed(Size size) {
        switch (size) {
        case Size::Char:
            return static_cast<signed char>(va_arg(ap, int));
        case Size::Short:
            return static_cast<short>(va_arg(ap, int));
        case Size::Long:
            return va_arg(ap, long);
        case Size::LongLong:
            return va_arg(ap, long long);
        case Size::Max:
            return va_arg(ap, intmax_t);
        case Size::SizeT:
            return static_cast<long long>(va_arg(ap, std::size_t));
        case Size::PtrDiff:
            return va_arg(ap, std::ptrdiff_t);
        default:
            return va_arg(ap, int);
        }
    }

    // The same widening applies here, and narrowing drops the extended bits: "%hhu" with -1 gives
    // 255.
    unsigned long long Unsigned(Size size) {
        switch (size) {
        case Size::Char:
            return static_cast<unsigned char>(va_arg(ap, unsigned int));
        case Size::Short:
            return static_cast<unsigned short>(va_arg(ap, unsigned int));
        case Size::Long:
            return va_arg(ap, unsigned long);
        case Size::LongLong:
            return va_arg(ap, unsigned long long);
        case Size::Max:
            return va_arg(ap, uintmax_t);
        case Size::SizeT:
            return va_arg(ap, std::size_t);
        case Size::PtrDiff:
            return static_cast<unsigned long long>(va_arg(ap, std::ptrdiff_t));
        default:
            return va_arg(ap, unsigned int);
        }
    }

    // Building a UTF-16 text first turns a code point above 0xFFFF into a pair before it is
    // encoded. Code point 0 gives an empty body, so only the padding is written.
    static Str<Ch> CodePoint(unsigned int c) {
        const eu16string u(c);
        return FromUnits<Ch>(u.data(), u.size());
    }

    static std::size_t Bounded(std::size_t n, int precision) {
        return precision >= 0 && static_cast<std::size_t>(precision) < n ? static_cast<std::size_t>(precision)
                                                                         : n;
    }

    Str<Ch> Text8(const char* p, int precision) {
        if (p == nullptr) p = "(null)";
        std::size_t n = 0;
        while (p[n] != 0 && (precision < 0 || n < static_cast<std::size_t>(precision)))
            ++n;
        return FromBytes<Ch>(p, n);
    }

    // The precision counts UTF-16 units of the input. Unlike in Text8, null gives the whole
    // "(null)" whatever the precision.
    Str<Ch> Text16(const unsigned short* p, int precision) {
        if (p == nullptr) return FromAscii<Ch>("(null)");
        std::size_t n = 0;
        while (p[n] != 0 && (precision < 0 || n < static_cast<std::size_t>(precision)))
            ++n;
        return FromUnits<Ch>(p, n);
    }

    Str<Ch> Text32(const wchar_t* p, int precision) {
        if (p == nullptr) return FromAscii<Ch>("(null)");
        // The whole text is converted before the precision applies, so it needs its closing zero
        // even when a precision is given. The precision then counts UTF-16 units, and a character
        // above 0xFFFF uses two.
        const eu16string u(p);
        return FromUnits<Ch>(u.data(), Bounded(u.size(), precision));
    }

    // Each case must take exactly the argument its conversion stands for; one too many or too few
    // would put all later arguments out of step. start and end mark the source text, needed when
    // it is copied unchanged.
    void Convert(const Spec& s, const Ch* start, const Ch* end) {
        switch (s.conv) {
        case '%':
            Put(FromAscii<Ch>("%"));
            return;
        case 'd':
        case 'i': {
            const long long v = Signed(s.size);
            // Negating in unsigned arithmetic is defined for the smallest value too, which has no
            // positive long long: it gives 9223372036854775808.
            const unsigned long long mag = v < 0 ? 0ull - static_cast<unsigned long long>(v) : v;
            Field(s, FromAscii<Ch>(IntegerField(s, v < 0, mag)));
            return;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            Field(s, FromAscii<Ch>(IntegerField(s, false, Unsigned(s.size))));
            return;
        case 'p': {
            const void* p = va_arg(ap, void*);
            Spec ps = s;
            // Dropping the precision keeps it from adding digits to the address or switching off
            // the '0' flag.
            ps.precision = -1;
            Field(s, FromAscii<Ch>(p == nullptr ? "(nil)"
                                                : IntegerField(ps, false, reinterpret_cast<uintptr_t>(p))));
            return;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G': {
            // A long double has to be fetched as its own type, or the following arguments would be
            // misread. It is then written with the precision of a double.
            const double v = s.size == Size::LongDouble ? static_cast<double>(va_arg(ap, long double))
                                                        : va_arg(ap, double);
            Field(s, FromAscii<Ch>(FloatField(s, v)));
            return;
        }
        case 'c':
            if (s.size == Size::Long) {
                Field(s, CodePoint(static_cast<unsigned int>(va_arg(ap, wint_t))));
            } else {
                const char c = static_cast<char>(va_arg(ap, int));
                Field(s, FromBytes<Ch>(&c, 1));
            }
            return;
        case 'C':
            Field(s, CodePoint(va_arg(ap, unsigned int)));
            return;
        case 's':
            if (s.size == Size::Long)
                Field(s, Text32(va_arg(ap, const wchar_t*), s.precision));
            else
                Field(s, Text8(va_arg(ap, const char*), s.precision));
            return;
        case 'S':
            Field(s, Text16(va_arg(ap, const unsigned short*), s.precision));
            return;
        case 'n':
            (void)va_arg(ap, void*); // never writes through an argument
            return;
        default:
            // The whole conversion is copied, flags and width included, so "%5y" appears as "%5y".
            // No value is fetched for it.
            Put(Str<Ch>(start, static_cast<std::size_t>(end - start)));
            return;
        }
    }

    std::size_t limit;
    va_list ap;
    Str<Ch> out;
};

// One place is kept back for the zero, and Run never returns more than cap - 1 characters, so the
// last write stays inside dst. With cap 4, "hello" becomes "hel" and the result is 3.
template <typename Ch> int Bounded(Ch* dst, std::size_t cap, const Ch* fmt, va_list ap) {
    if (dst == nullptr || cap == 0) return 0;
    Formatter<Ch> f(cap - 1, ap);
    const Str<Ch> text = f.Run(fmt);
    std::copy(text.begin(), text.end(), dst);
    dst[text.size()] = 0;
    return static_cast<int>(text.size());
}

} // namespace

int VFormatText(char* dst, std::size_t cap, const char* fmt, va_list ap) {
    return Bounded(dst, cap, fmt, ap);
}

int FormatText(char* dst, std::size_t cap, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    const int n = VFormatText(dst, cap, fmt, ap);
    va_end(ap);
    return n;
}

std::string FormatString(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string text;
    {
        // Half the largest size serves as no limit in practice. The inner block ends the
        // formatter, and its copy of the list, before ap is closed.
        Formatter<char> f(std::numeric_limits<std::size_t>::max() / 2, ap);
        text = f.Run(fmt);
    }
    va_end(ap);
    return text;
}

int VFormatText16(unsigned short* dst, std::size_t cap, const unsigned short* fmt, va_list ap) {
    return Bounded(dst, cap, fmt, ap);
}
