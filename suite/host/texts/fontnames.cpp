// 8-bit font names.
#include "fontnames.h"

#include <cstring>
#include <string>

#include "eu16string.h"
#include "findorcreate.h"
#include "fxcalls.h"
#include "textencoding.h"

// Bridges 8-bit font names to the host's UTF-16 lookups: names going in are read up to 256 bytes,
// names coming out are encoded to Mac Roman.
short FX_FontNameToNum(const char (*name)[256]) {
    if (!name) return 0;
    eu16string u((std::string(*name, strnlen(*name, 256))).c_str());
    return FontNameToNum(u.c_str());
}

bool FX_FontNumToName(short font, char (*name)[256]) {
    if (!name) return false;
    unsigned short u[512] = {};
    if (!FX_FontNumToName_UTF16(font, u, 512, FX_VERSION)) return false;
    std::string roman;
    if (!EncodeText(TextEncoding::MacRoman, u, eu16traits::length(u), roman, Unmappable::Question))
        return false;
    // The terminator needs the last of the 256 bytes, so 255 is the longest name copied.
    if (roman.size() >= 256) return false;
    std::memcpy(*name, roman.c_str(), roman.size() + 1);
    return true;
}
