// The music-font layout test.
#include "issmufl.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "hostyear.h"
#include "fxcalls.h"
#include "textencoding.h"

namespace {

constexpr uint32_t kLayoutAwareHost = 0x1B000000;     // hosts that know the layout at all
constexpr uint32_t kLayoutAnsweringHost = 0x1B100000; // hosts that answer the test themselves

// The font name up to its terminator (at most the buffer).
eu16string FontNameOf(const unsigned short (&font)[512]) {
    std::size_t n = 0;
    while (n < 512 && font[n] != 0)
        ++n;
    return eu16string(font, n);
}

// A name that keeps the path in the fonts folder: one path component, not "." or "..".
bool IsPlainComponent(const eu16string& name) {
    if (name.empty()) return false;
    for (unsigned short c : name)
        if (c == '/') return false;
    const eu16string dot(".");
    return name != dot && name != eu16string("..");
}

eu16string FromEnvironment(const char* variable) {
    const char* v = std::getenv(variable);
    if (!v || !*v) return {};
    eu16string out;
    DecodeText(TextEncoding::UTF8, v, std::char_traits<char>::length(v), out);
    return out;
}

// The user's application-support folder; empty when the environment names none.
eu16string UserDataFolder() {
    eu16string xdg = FromEnvironment("XDG_DATA_HOME");
    if (!xdg.empty()) return xdg;
    eu16string home = FromEnvironment("HOME");
    if (home.empty()) return {};
    home.append(eu16string("/.local/share"));
    return home;
}

} // namespace

bool doesJsonExist(const eu16string& base, const unsigned short (&font)[512]) {
    const eu16string name = FontNameOf(font);
    if (base.empty() || !IsPlainComponent(name)) return false;
    eu16string path = base;
    path.append(eu16string("/SMuFL/Fonts/"));
    path.append(name);
    path.append(eu16string("/"));
    path.append(name);
    path.append(eu16string(".json"));
    std::string bytes;
    // The file system here names files in UTF-8.
    if (!EncodeText(TextEncoding::UTF8, path.c_str(), path.size(), bytes, Unmappable::Fail)) return false;
    if (bytes.find('\0') != std::string::npos) return false;
    std::FILE* f = std::fopen(bytes.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

bool IsSMuFL() {
    if (HostVersionWord >= kLayoutAnsweringHost) return FX_IsSMuFLFont(0, FX_VERSION) != 0;
    unsigned short name[512] = {};
    if (!FX_FontNumToName_UTF16(0, name, 512, FX_VERSION)) return false;
    const eu16string user = UserDataFolder();
    if (!user.empty() && doesJsonExist(user, name)) return true;
    return doesJsonExist(eu16string("/usr/share"), name);
}

bool UsingStandardMusicFontLayout() {
    if (HostVersionWord < kLayoutAwareHost) return false;
    return IsSMuFL();
}
