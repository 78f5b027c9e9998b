// Text encoding conversions through ICU's converters, one open converter per encoding and thread.
#include "textencoding.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <array>
#include <climits>
#include <vector>

namespace {

// Converts texts between 8-bit encodings, UTF-16 and UTF-8, and compares UTF-16 texts without
// regard to case. DecodeText and EncodeText borrow the calling thread's converter, set its error
// callback, convert into a scratch buffer and fill out only on success. The two functions that
// produce UTF-8 go through UTF-16 and end in EncodeText. Since a converter is reused by later
// calls, each call has to set the callback it relies on.
constexpr std::array<const char*, 4> kConverterNames = {"macintosh", "windows-1252", "ISO-8859-1", "UTF-8"};

// Converters are not thread-safe; each thread keeps its own, closed when the thread ends.
struct ConverterCache {
    std::array<UConverter*, kConverterNames.size()> open{};
    ~ConverterCache() {
        for (UConverter* c : open)
            if (c != nullptr) ucnv_close(c);
    }
};

UConverter* Converter(TextEncoding enc) {
    thread_local ConverterCache cache;
    // The enum value is the index into kConverterNames, so the two must keep the same order.
    const auto i = static_cast<std::size_t>(enc);
    if (i >= cache.open.size()) return nullptr;
    // Opened on first use; after a failed open the slot stays null, so the next call tries again.
    if (cache.open[i] == nullptr) {
        UErrorCode err = U_ZERO_ERROR;
        UConverter* c = ucnv_open(kConverterNames[i], &err);
        if (U_FAILURE(err)) return nullptr;
        cache.open[i] = c;
    }
    // Drops conversion state left by an earlier call. The callbacks survive a reset.
    ucnv_reset(cache.open[i]);
    return cache.open[i];
}

const UChar* AsUChar(const unsigned short* p) {
    static_assert(sizeof(UChar) == sizeof(unsigned short));
    return reinterpret_cast<const UChar*>(p);
}

} // namespace

TextEncoding GetApplicationTextEncoding() {
    return TextEncoding::MacRoman;
}

bool DecodeText(TextEncoding enc, const char* bytes, std::size_t n, eu16string& out) {
    // Cleared before any check, so every false return leaves out empty.
    out.clear();
    if (n == 0) return true;
    // The limit keeps n and the buffer size n + 1 within ICU's int32_t lengths.
    if (bytes == nullptr || n > static_cast<std::size_t>(INT32_MAX / 2)) return false;
    UConverter* c = Converter(enc);
    if (c == nullptr) return false;
    UErrorCode err = U_ZERO_ERROR;
    // ICU would by default replace invalid bytes with a substitute character; stopping turns them
    // into an error.
    ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    // Every supported encoding gives at most one unit per byte.
    std::vector<UChar> buf(n + 1);
    err = U_ZERO_ERROR;
    const int32_t got =
        ucnv_toUChars(c, buf.data(), static_cast<int32_t>(buf.size()), bytes, static_cast<int32_t>(n), &err);
    if (U_FAILURE(err) || got < 0) return false;
    out.assign(reinterpret_cast<const unsigned short*>(buf.data()), static_cast<std::size_t>(got));
    return true;
}

bool EncodeText(TextEncoding enc, const unsigned short* units, std::size_t n, std::string& out,
                Unmappable how) {
    out.clear();
    if (n == 0) return true;
    // A quarter of the range, because the buffer below takes three bytes per unit plus one and its
    // size must still fit int32_t.
    if (units == nullptr || n > static_cast<std::size_t>(INT32_MAX / 4)) return false;
    UConverter* c = Converter(enc);
    if (c == nullptr) return false;
    UErrorCode err = U_ZERO_ERROR;
    if (how == Unmappable::Question) {
        ucnv_setSubstChars(c, "?", 1, &err);
        ucnv_setFromUCallBack(c, UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &err);
    } else {
        ucnv_setFromUCallBack(c, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    }
    if (U_FAILURE(err)) return false;
    // UTF-8 needs at most three bytes per unit; the 8-bit encodings one.
    std::vector<char> buf(n * 3 + 1);
    err = U_ZERO_ERROR;
    const int32_t got = ucnv_fromUChars(c, buf.data(), static_cast<int32_t>(buf.size()), AsUChar(units),
                                        static_cast<int32_t>(n), &err);
    if (U_FAILURE(err) || got < 0) return false;
    out.assign(buf.data(), static_cast<std::size_t>(got));
    return true;
}

std::string Utf8FromSystemText(std::string_view bytes) {
    eu16string units;
    std::string out;
    // The result needs no check: a failed decode leaves units empty, and the empty text encodes to
    // an empty text.
    DecodeText(GetApplicationTextEncoding(), bytes.data(), bytes.size(), units);
    EncodeText(TextEncoding::UTF8, units.data(), units.size(), out, Unmappable::Question);
    return out;
}

std::string Utf8FromUtf32(const char32_t* text) {
    if (!text) return {};
    std::u32string in(text);
    // A code point above U+FFFF becomes a surrogate pair, hence two units for each, plus one for
    // the zero.
    std::vector<UChar> units(in.size() * 2 + 1);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF32WithSub(units.data(), int32_t(units.size()), &length,
                          reinterpret_cast<const UChar32*>(in.data()), int32_t(in.size()), 0xFFFD, nullptr,
                          &status);
    std::string out;
    if (U_FAILURE(status)) return out;
    EncodeText(TextEncoding::UTF8, reinterpret_cast<const unsigned short*>(units.data()), size_t(length), out,
               Unmappable::Question);
    return out;
}

int CompareIgnoringCase(std::u16string_view a, std::u16string_view b) {
    UErrorCode status = U_ZERO_ERROR;
    // The folded texts are ordered by code unit, not code point: U+1F600, whose first unit is
    // 0xD83D, sorts before U+E000.
    return u_strCaseCompare(reinterpret_cast<const UChar*>(a.data()), int32_t(a.size()),
                            reinterpret_cast<const UChar*>(b.data()), int32_t(b.size()), U_FOLD_CASE_DEFAULT,
                            &status);
}
