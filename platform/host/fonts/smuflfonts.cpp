// Which fonts follow the standard music-font layout (SMuFL): this host knows no font metadata, so
// a font follows it when its name is one of the layout's published fonts.
#include <iterator>
#include <string>

#include "fonts/fonts.h"
#include "store/kitcalls.h"

namespace {

constexpr const char16_t* kStandardLayoutFonts[] = {u"Bravura",       u"Bravura Text", u"Petaluma",
                                                    u"Petaluma Text", u"Leland",       u"Leland Text",
                                                    u"Sebastian",     u"Gootville",    u"Leipzig"};

} // namespace

extern "C" fxresult FX_IsSMuFLFont(int16_t font, uint32_t) {
    HOST_KIT_CALL(FX_IsSMuFLFont);
    const std::u16string name = host::fonts::FontName(font);
    for (const char16_t* f : kStandardLayoutFonts)
        if (name == f) return 1;
    return 0;
}

HOST_REQUIRE_KIT_CALLS(kMusicFontCalls, PDK_CALLS_MUSICFONTS)
