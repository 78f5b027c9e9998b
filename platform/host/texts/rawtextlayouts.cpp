// The raw-text layouts: UTF-16 as written, and Mac OS Roman rendered from it and absorbed into it.
#include "texts/rawtextlayouts.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "texts/macroman.h"

namespace host {
namespace {

bool RenderUtf16(const Layout&, const Bytes& canonical, Bytes& out) {
    out = canonical;
    return true;
}

bool AbsorbUtf16(const Layout&, const uint8_t* in, int32_t size, Bytes& canonical, bool) {
    canonical.assign(in, in + size);
    return true;
}

bool RenderRoman(const Layout&, const Bytes& canonical, Bytes& out) {
    std::string roman = MacRomanFromUtf16(UnitsAt(canonical, 0));
    out.assign(roman.begin(), roman.end());
    out.push_back(0);
    return true;
}

bool AbsorbRoman(const Layout&, const uint8_t* in, int32_t size, Bytes& canonical, bool) {
    const auto* end = std::find(in, in + size, uint8_t(0));
    std::u16string units =
        Utf16FromMacRoman(std::string(reinterpret_cast<const char*>(in), size_t(end - in)));
    units.push_back(u'\0');
    canonical.resize(units.size() * 2);
    std::memcpy(canonical.data(), units.data(), canonical.size());
    return true;
}

constexpr Layout kRawTextLayouts[] = {
    {"raw text (Mac OS Roman)", -1, 0, {}, RenderRoman, AbsorbRoman},
    {"raw text (UTF-16)", -1, RAWTEXT_UTF16_VERSION, {}, RenderUtf16, AbsorbUtf16},
};

} // namespace

bool IsRawTextTag(EXTAG tag) {
    return (tag >> 16) == ((uint32_t('t') << 8) | uint32_t('x'));
}

std::span<const Layout> RawTextLayouts() {
    return kRawTextLayouts;
}

TagInfo RawTextTagInfo(EXTAG tag) {
    TagInfo t;
    t.tag = tag;
    t.form = KeyForm::Other;
    t.canonicalSize = 0; // the image takes the size of what was written
    t.layouts = kRawTextLayouts;
    t.what = "raw text";
    return t;
}

std::u16string UnitsAt(const Bytes& record, size_t offset) {
    std::u16string units;
    for (size_t i = offset; i + 1 < record.size(); i += 2) {
        char16_t u;
        std::memcpy(&u, record.data() + i, 2);
        if (u == 0) break;
        units.push_back(u);
    }
    return units;
}

} // namespace host

namespace {
// Every 'tx..' tag is a raw text: the store asks this source for tags its own table lacks.
const host::TagSourceRegistrar kRawTextTags{[](EXTAG tag) -> std::optional<host::TagInfo> {
    if (host::IsRawTextTag(tag)) return host::RawTextTagInfo(tag);
    return std::nullopt;
}};
} // namespace
