// The front document's identity, from its window's file URL.
#include "finalefilechanged.h"

#include <cstring>
#include <string>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "fxcalls.h"
#include "pdk_records_docwindow.h"

// Decides whether the front document is a different file from the one the caller last saw. The
// window's file URL is cut to its last component, unescaped to UTF-8 bytes, converted to UTF-16
// and compared, ignoring case, with the remembered name. The caller holds that name, and it is
// replaced only when a change is reported, so a failed lookup leaves it as it was.
AnsiString FinaleWindowTitle;

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The URL's last path component with its "%XX" escapes decoded; empty when there is none.
std::string LastComponent(std::string url) {
    if (url.rfind("file://", 0) == 0) url.erase(0, 7);
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    std::string part = url.substr(url.rfind('/') == std::string::npos ? 0 : url.rfind('/') + 1);
    std::string out;
    for (size_t i = 0; i < part.size(); ++i) {
        if (part[i] == '%' && i + 2 < part.size() && HexDigit(part[i + 1]) >= 0 &&
            HexDigit(part[i + 2]) >= 0) {
            // "%20" gives 2 * 16 + 0 = 32, a space; an incomplete or non-hex escape is copied as
            // it stands.
            out += char(HexDigit(part[i + 1]) * 16 + HexDigit(part[i + 2]));
            i += 2;
        } else {
            out += part[i];
        }
    }
    return out;
}

// UTF-8 to UTF-16; false for text that is not valid UTF-8.
bool FromUtf8(const std::string& text, std::u16string& out) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = 0;
    // UTF-16 never needs more units than UTF-8 has bytes, so this room is enough, terminator
    // included.
    out.assign(text.size() + 1, u'\0');
    u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()), &n, text.data(),
                  int32_t(text.size()), &status);
    if (U_FAILURE(status)) return false;
    out.resize(size_t(n));
    return true;
}

} // namespace

bool FinaleFileChanged(AnsiString& remembered) {
    if (FX_GetWindowCount(FX_VERSION) == 0) return false;
    EXDocWindow25 info;
    std::memset(&info, 0, sizeof info);
    if (!FX_GetCurrentWindowInfo(&info, FX_VERSION)) return false;
    // Ends the fixed array before it is read as a C string.
    info.fileURL[sizeof info.fileURL - 1] = 0;
    std::string name = LastComponent(info.fileURL);
    std::u16string now, before;
    if (name.empty() || !FromUtf8(name, now)) return false;
    if (!FromUtf8(remembered.c_str(), before)) return false; // an unreadable memory counts as unchanged
    UErrorCode status = U_ZERO_ERROR;
    if (u_strCaseCompare(reinterpret_cast<const UChar*>(now.data()), int32_t(now.size()),
                         reinterpret_cast<const UChar*>(before.data()), int32_t(before.size()),
                         U_FOLD_CASE_DEFAULT, &status) == 0)
        return false;
    if (name.size() < 256) remembered = AnsiString(name.c_str());
    return true;
}
