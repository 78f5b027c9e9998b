// The C-locale formatter: printf's conversions without the process locale, always within the room.
#include "formattext.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdarg>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <cwchar>

#include "macclean.h"

namespace {

// Formats without the compiler's format checks, for the conversions it does not know or warns about.
std::string Unchecked(const char* fmt, ...) {
    // VFormatText is told the size of this buffer, so a text of 256 characters or more would come
    // back cut. Keep the expected texts of its callers shorter than that.
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    VFormatText(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

// The got texts are filled in while the table is built, so the whole table is formatted before the
// first comparison runs.
struct Case {
    std::string got, want;
};

TEST(FormatText, IntegerConversions) {
    // Narrow length modifiers cut the argument first: 70000 under %hd is 70000 - 65536 = 4464, and
    // 300 under %hhd is 300 - 256 = 44. A precision of 0 prints nothing for the value 0, while a
    // negative "*" width means left-aligned, so -4 gives "1" and three blanks.
    for (const Case& c : {
             Case{FormatString("%d|%i|%5d|%-5d|%05d", 42, -7, 42, 42, -42), "42|-7|   42|42   |-0042"},
             Case{FormatString("%+d|% d|%.3d|%.0d|%8.3d", 5, 5, 7, 0, -7), "+5| 5|007||    -007"},
             Case{FormatString("%u|%x|%X|%#x|%#o|%o", 4294967295u, 255u, 255u, 255u, 8u, 0u),
                  "4294967295|ff|FF|0xff|010|0"},
             Case{Unchecked("%hd|%hu|%hhd|%ld|%lu", 70000, 70000, 300, LONG_MIN, ULONG_MAX),
                  "4464|4464|44|-9223372036854775808|18446744073709551615"},
             Case{FormatString("%lld|%zu|%*d|%-*d|%.*d", LLONG_MIN, sizeof(int), 4, 1, 3, 2, 3, 9),
                  "-9223372036854775808|4|   1|2  |009"},
             Case{FormatString("%*d|", -4, 1), "1   |"},
         })
        EXPECT_EQ(c.got, c.want);
}

TEST(FormatText, FloatConversions) {
    // Exact ties go to the even digit: 2.5 gives "2", -1.25 gives "-1.2" and 0.125 gives "0.12".
    // 2.345 is no tie, because the nearest double lies slightly above it, hence "2.35". Infinity
    // and NaN are padded with blanks even under the 0 flag, and minus zero keeps its sign.
    for (const Case& c : {
             Case{FormatString("%f|%.2f|%8.3lf|%-8.1f|%08.2f", 1.5, 2.345, 3.14159, -1.25, -3.5),
                  "1.500000|2.35|   3.142|-1.2    |-0003.50"},
             Case{FormatString("%e|%.2E|%g|%g|%g|%G", 1234.5, 0.000123, 0.0001, 1e-5, 123456789.0, 1e-10),
                  "1.234500e+03|1.23E-04|0.0001|1e-05|1.23457e+08|1E-10"},
             Case{FormatString("%.0f|%#.0f|%.3g|%+.1f|% .1f", 2.5, 3.0, 100.0, 1.0, 1.0),
                  "2|3.|100|+1.0| 1.0"},
             Case{FormatString("%f|%F|%5.1f|%05f", INFINITY, -INFINITY, NAN, INFINITY),
                  "inf|-INF|  nan|  inf"},
             Case{FormatString("%Lf|%4.2Lf", 2.5L, 0.125L), "2.500000|0.12"},
             Case{FormatString("%.1f", -0.0), "-0.0"},
         })
        EXPECT_EQ(c.got, c.want);
    // Every digit of the largest double, and zeros past what a double holds.
    const std::string big = FormatString("%.0f", DBL_MAX);
    // DBL_MAX is about 1.797e308, which makes 309 digits before the point.
    EXPECT_EQ(big.size(), 309u);
    EXPECT_EQ(big.substr(0, 6), "179769");
    const std::string tiny = FormatString("%.1100f", DBL_MIN);
    // 1102 is the leading "0", the point and 1100 decimals. DBL_MIN is 2^-1022, whose exact
    // decimal form ends after 1022 places, so the last of the 1100 must be zeros.
    EXPECT_EQ(tiny.size(), 1102u);
    EXPECT_EQ(tiny.substr(tiny.size() - 4), "0000");
}

TEST(FormatText, TextConversions) {
    const unsigned short u16[] = {'a', 0xE9, 0x3B1, 0};
    // A null text prints as "(null)" for both %s and %S. An unknown conversion such as %y is
    // copied as it stands, and so is a format that ends inside a conversion, as "%5" does.
    for (const Case& c : {
             Case{FormatString("%s|%5s|%-5s|%.2s|%c%c", "abc", "ab", "ab", "abcdef", 'x', 'y'),
                  "abc|   ab|ab   |ab|xy"},
             Case{Unchecked("%s|%ls", static_cast<const char*>(nullptr), L"\u00e9t\u00e9"),
                  "(null)|\x8et\x8e"},
             Case{Unchecked("%%|%y|%5", 1LL), "%|%y|%5"},
             Case{Unchecked("[%S]", nullptr), "[(null)]"},
             Case{Unchecked("[%S]", u16), "[a\x8e?]"}, // UTF-16 into 8-bit: Mac Roman, '?' when missing
             Case{Unchecked("[%C%lc]", 0xE9u, static_cast<wint_t>(0x1F600)), "[\x8e?]"},
         })
        EXPECT_EQ(c.got, c.want);
}

TEST(FormatText, NeverWritesThroughPercentN) {
    // The pointer still has to be taken from the argument list although nothing is stored through
    // it. If it were left there, %d would read it in place of the 5.
    int target = 17;
    EXPECT_EQ(Unchecked("a%nb%d", &target, 5), "ab5");
    EXPECT_EQ(target, 17);
}

TEST(FormatText, StaysWithinItsRoom) {
    char out[8];
    // The marker shows which characters a call has touched. std::fill leaves no terminator, so out
    // is a C string only after the first call.
    std::fill(std::begin(out), std::end(out), '#');
    // A room of 5 holds four characters and the zero. The result counts the characters written, 4,
    // and not the length of the full text as snprintf would give.
    EXPECT_EQ(FormatText(out, 5, "%d-%s", 12345, "abc"), 4);
    EXPECT_STREQ(out, "1234");
    EXPECT_EQ(out[5], '#');
    // The huge width must end at the room as well: two blanks and the zero fill the 3 units.
    EXPECT_EQ(FormatText(out, 3, "%1000000000d", 1), 2);
    EXPECT_STREQ(out, "  ");
    // With no room not even the zero is written, so out[0] is still the blank from the call
    // before.
    EXPECT_EQ(FormatText(out, 0, "abc"), 0);
    EXPECT_EQ(out[0], ' ');
}

// Switches to a German locale (decimal comma) for the lifetime of the object, when one can be had:
// installed, or compiled with localedef into a scratch folder.
class GermanLocale {
  public:
    GermanLocale() {
        // The text setlocale returns may be overwritten by the next setlocale call, so it is
        // copied into saved before the locale is switched.
        const char* had = std::setlocale(LC_ALL, nullptr);
        saved = had != nullptr ? had : "C";
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) return;
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "muvora-text-locale";
        std::filesystem::create_directories(dir);
        const std::string cmd =
            "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        // localedef runs only when the folder has no compiled locale yet, so later runs reuse the
        // first result. If it fails, the constructor returns with the locale unchanged and Active
        // gives false.
        if (!std::filesystem::exists(dir / "de_DE.UTF-8") && std::system(cmd.c_str()) != 0) return;
        // glibc looks for locales in LOCPATH, so it has to be set before the second setlocale
        // call.
        setenv("LOCPATH", dir.c_str(), 1);
        std::setlocale(LC_ALL, "de_DE.UTF-8");
    }
    ~GermanLocale() {
        std::setlocale(LC_ALL, saved.c_str());
        unsetenv("LOCPATH");
    }
    // Asks the C library for the decimal point in force, which covers both ways of getting the
    // locale as well as the failures.
    bool Active() const { return *std::localeconv()->decimal_point == ','; }

  private:
    std::string saved;
};

TEST(FormatText, DecimalPointIgnoresTheProcessLocale) {
    // The switch lasts as long as this object, so it has to stay alive through the expectations
    // below.
    GermanLocale german;
    if (!german.Active()) GTEST_SKIP() << "no German locale on this machine";
    EXPECT_EQ(FormatString("%.2f|%g|%e", 1.25, 0.5, 1.5), "1.25|0.5|1.500000e+00");
    char buf[kDoubleTextRoom];
    // The result points at the decimal point inside buf: 2.5 is written as "2.500" and ".500"
    // comes back.
    EXPECT_STREQ(DoubleToCString(buf, "%1.3lf", 2.5), ".500");
}

} // namespace
