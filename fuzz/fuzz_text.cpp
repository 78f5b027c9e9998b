// Fuzzes the string layer: caret stripping, text cleaning, the encoding conversions and the
// clamping string operations, checking the properties callers rely on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ansistring.h"
#include "eu16string.h"
#include "fxstring.h"
#include "macclean.h"
#include "textencoding.h"
#include "txtstripcarets.h"
#include "fuzzoptions.h"

namespace {

// Aborts instead of using assert, so the check also holds in builds with NDEBUG, and libFuzzer
// reports the abort and saves the input.
void Check(bool ok) {
    if (!ok) std::abort();
}

// Calls given a C string see the input only up to its first zero byte; those given the std::string
// are handed all of it.
void Bytes8(const std::string& bytes) {
    std::vector<char> text(bytes.begin(), bytes.end());
    text.push_back(0);
    const std::size_t before = std::strlen(text.data());
    txt_strip_carets(text.data());
    Check(std::strlen(text.data()) <= before);
    // A strict comparison, since each of the three buffers needs one place for its terminator.
    Check(std::strlen(caretfont) < kCaretFontRoom && std::strlen(caretsize) < kCaretSizeRoom &&
          std::strlen(caretefx) < kCaretEfxRoom);

    const AnsiString a(text.data());
    // Every Mac OS Roman byte text survives the trip through UTF-16.
    const AnsiString original(bytes.c_str());
    Check(AnsiString(eu16string(bytes.c_str())) == original);

    AnsiString label = MacClean(AnsiString(bytes));
    Check(label.Pos("&") == 0 && label.Pos(")") == 0 && label.Pos("(") == 0);
    char small[7];
    // A room of 7 allows six characters and the terminator, so longer labels exercise the cut.
    MacClean(bytes.c_str(), small, static_cast<int>(sizeof small));
    Check(std::strlen(small) < sizeof small);

    AnsiString rest(bytes);
    const AnsiString word = FirstWord(rest, ',');
    // The sum fails if the word is also left in the rest: for "ab,cd" a word of 2 and an untouched
    // rest of 5 make 7, more than the 5 bytes given.
    Check(word.Length() + rest.Length() <= static_cast<int>(bytes.size()));
    (void)StrToIntDef(AnsiString(bytes), 3);

    // Read as signed, the first two bytes give positions and counts from -128 to 127, so negative,
    // zero and past-the-end values all occur.
    const int i = bytes.empty() ? 0 : static_cast<signed char>(bytes[0]);
    const int n = bytes.size() < 2 ? 0 : static_cast<signed char>(bytes[1]);
    AnsiString s(bytes);
    Check(s.SubString(i, n).Length() <= s.Length());
    // A negative position becomes a huge unsigned one here, which Delete has to cope with.
    s.Delete(static_cast<unsigned>(i), n);
    s.Insert(a, i);
    s[i] = 'x';
    (void)s.c_str();

    eu16string utf8(reinterpret_cast<const unsigned char*>(bytes.c_str()));
    std::string back;
    // A non-empty result must encode without any replacement and give back the same bytes up to
    // the first zero; an empty one is passed over.
    if (!utf8.empty())
        Check(EncodeText(TextEncoding::UTF8, utf8.data(), utf8.size(), back, Unmappable::Fail) &&
              back == std::string(bytes.c_str()));
    for (TextEncoding enc :
         {TextEncoding::MacRoman, TextEncoding::WindowsLatin1, TextEncoding::Latin1, TextEncoding::UTF8}) {
        // Bytes an encoding refuses are skipped, but whatever decodes must encode again, with
        // question marks allowed.
        eu16string u;
        if (DecodeText(enc, bytes.data(), bytes.size(), u))
            Check(EncodeText(enc, u.data(), u.size(), back, Unmappable::Question));
    }
}

// Pairs of bytes become units, low byte first. Five bytes make three units: two filled, the odd
// byte dropped, and the last left zero as terminator.
void Units16(const uint8_t* data, std::size_t size) {
    std::vector<unsigned short> units(size / 2 + 1, 0);
    for (std::size_t k = 0; k + 1 < size; k += 2)
        units[k / 2] = static_cast<unsigned short>(data[k] | (data[k + 1] << 8));
    units.back() = 0;
    const std::size_t before = fx_strlen(units.data());
    // Copied before the array is stripped in place, so that both forms of the stripping start from
    // the same text and can be compared.
    eu16string whole(units.data());
    txt_strip_carets(units.data());
    Check(fx_strlen(units.data()) <= before);
    txt_strip_carets(whole);
    Check(whole == eu16string(units.data()));

    std::string out;
    whole.GetStdString(out);
    const AnsiString roman(whole);
    Check(roman.IsEmpty() || roman.Length() <= whole.Length());

    unsigned short dst[9];
    // The room is counted in units, not bytes: nine, so at most eight and a terminator.
    fx_sprintf(dst, sizeof dst / sizeof dst[0], eu16string("[%S|%d]").c_str(), units.data(), 7);
    Check(fx_strlen(dst) < 9);
    fx_strcpy(dst, 5, units.data());
    fx_strcat(dst, 9, units.data());
    Check(fx_strlen(dst) < 9);

    // Four bytes make one wide character with no range check, so surrogates and values above
    // 0x10FFFF get in too.
    std::vector<wchar_t> wide(size / 4 + 1, 0);
    for (std::size_t k = 0; k + 3 < size; k += 4)
        wide[k / 4] = static_cast<wchar_t>(data[k] | (data[k + 1] << 8) | (data[k + 2] << 16) |
                                           (static_cast<uint32_t>(data[k + 3]) << 24));
    wide.back() = 0;
    for (std::size_t cap = 0; cap < 5; ++cap) {
        // Filled with ones, so a zero found at room[got] was written by the call.
        unsigned short room[5] = {1, 1, 1, 1, 1};
        const std::size_t got = utf32_to_utf16(wide.data(), wide.size() - 1, room, cap);
        // The capacity includes the terminator: with 3, at most two units may be reported.
        Check(cap == 0 ? got == 0 : got < cap && room[got] == 0);
    }
    const eu16string cleaned = MacClean(wide.data());
    Check(cleaned.AnsiPos(eu16string(static_cast<unsigned int>('&'))) == 0);
    wchar_t wsmall[5];
    MacClean(wide.data(), wsmall, 5);
    (void)MacCleanAmpersands(wide.data());
    (void)StrToIntDef(whole, 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Bytes8(std::string(reinterpret_cast<const char*>(data), size));
    Units16(data, size);
    return 0;
}
