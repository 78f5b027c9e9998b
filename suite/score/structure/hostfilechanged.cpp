// The front document's identity, from its window's file URL.
#include "hostfilechanged.h"

#include <cstring>
#include <string>

#include "fxcalls.h"
#include "pdk_records_docwindow.h"
#include "textencoding.h"

// Tells which document is in front by taking the file name from the current window's URL and
// comparing it with the remembered one. LastComponent cuts out and unescapes the name as bytes;
// HostFileChanged then decodes both names as UTF-8 to compare them. A failure on the way reports
// no change and leaves the remembered name alone.
AnsiString HostWindowTitle;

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
    // Splitting comes before unescaping, so an escaped slash stays part of the name.
    std::string part = url.substr(url.rfind('/') == std::string::npos ? 0 : url.rfind('/') + 1);
    std::string out;
    for (size_t i = 0; i < part.size(); ++i) {
        if (part[i] == '%' && i + 2 < part.size() && HexDigit(part[i + 1]) >= 0 &&
            HexDigit(part[i + 2]) >= 0) {
            // Each escape yields one byte, not one character: %C3%A9 adds the bytes 195 and 169,
            // which decode together later.
            out += char(HexDigit(part[i + 1]) * 16 + HexDigit(part[i + 2]));
            i += 2;
        } else {
            out += part[i];
        }
    }
    return out;
}

} // namespace

bool HostFileChanged(AnsiString& remembered) {
    if (FX_GetWindowCount(FX_VERSION) == 0) return false;
    EXDocWindow25 info;
    std::memset(&info, 0, sizeof info);
    if (!FX_GetCurrentWindowInfo(&info, FX_VERSION)) return false;
    // Ends the buffer before it is read as a C string, even if the URL fills it.
    info.fileURL[sizeof info.fileURL - 1] = 0;
    std::string name = LastComponent(info.fileURL);
    eu16string now, before;
    if (name.empty() || !DecodeText(TextEncoding::UTF8, name.data(), name.size(), now)) return false;
    const char* memory = remembered.c_str();
    if (!DecodeText(TextEncoding::UTF8, memory, std::strlen(memory), before))
        return false; // an unreadable memory counts as unchanged
    auto view = [](const eu16string& s) {
        return std::u16string_view(reinterpret_cast<const char16_t*>(s.data()), s.size());
    };
    if (CompareIgnoringCase(view(now), view(before)) == 0) return false;
    if (name.size() < 256) remembered = AnsiString(name.c_str());
    return true;
}
