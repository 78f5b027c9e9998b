// The font table and its kit calls.
#include "fonts/fonts.h"

#include <cstring>
#include <iterator>

#include "store/kitcalls.h"
#include "store/store.h"
#include "store/tagregistry.h"
#include <algorithm>

namespace host::fonts {
namespace {

// Fonts of every document: the music font first.
constexpr const char16_t* kStandardFonts[] = {
    u"Maestro", u"Times", u"Arial", u"Helvetica", u"Courier", u"Engraver Font Set", u"Times New Roman"};

RecordKey FontKey(int number) {
    EDataID id{};
    id.other.cmper = uint16_t(number);
    return KeyFromID(KeyForm::Other, id);
}

} // namespace

std::u16string FontName(int number) {
    if (number < 0 || number > 0xFFFF) return {};
    if (const Bytes* b = TheStore().Find(TAG_FONT_NAME, FontKey(number))) {
        std::u16string name(b->size() / 2, u'\0');
        if (!name.empty()) std::memcpy(name.data(), b->data(), name.size() * 2);
        return name;
    }
    if (size_t(number) < std::size(kStandardFonts)) return kStandardFonts[number];
    return {};
}

int FontNumber(std::u16string_view name) {
    if (name.empty()) return 0;
    for (const auto& [key, bytes] : TheStore().Records(TAG_FONT_NAME)) {
        std::u16string n(bytes.size() / 2, u'\0');
        if (!n.empty()) std::memcpy(n.data(), bytes.data(), n.size() * 2);
        if (n == name) return int(IDFromKey(KeyForm::Other, key).other.cmper);
    }
    for (size_t i = 0; i < std::size(kStandardFonts); ++i)
        if (name == kStandardFonts[i] && FontName(int(i)) == name) return int(i);
    return 0;
}

int FontNumberEntered(std::u16string_view name) {
    if (name.empty() || name.size() > kLongestFontName) return 0;
    if (const int number = FontNumber(name); number != 0 || FontName(0) == name) return number;
    // Records name a font by its number in one byte (a definition's font word), so a font entered
    // takes a number below 256.
    for (int number = 1; number <= 0xFF; ++number)
        if (FontName(number).empty()) {
            SetFontName(number, name);
            return number;
        }
    return 0;
}

void SetFontName(int number, std::u16string_view name) {
    Bytes b(name.size() * 2);
    if (!b.empty()) std::memcpy(b.data(), name.data(), b.size());
    TheStore().Put(TAG_FONT_NAME, FontKey(number), std::move(b));
}

namespace {

// 'SOFN' {font}: the font table as the old font records, 1036 bytes: the font number at 0 (the
// flags word a "^font(name,n)" command carries) and the zero-terminated UTF-16 name from byte 12.
constexpr EXTAG TAG_FONT_RECORD = MAKETAG('S', 'O', 'F', 'N');
constexpr size_t kFontRecordSize = 1036;
constexpr size_t kFontRecordName = 12;

bool FontRecord(const RecordKey& key, Bytes& image) {
    const int number = int(IDFromKey(KeyForm::Other, key).other.cmper);
    const std::u16string name = FontName(number);
    if (name.empty()) return false;
    image.assign(kFontRecordSize, 0);
    const int16_t word = int16_t(number);
    std::memcpy(image.data(), &word, 2);
    const size_t units = std::min(name.size(), (kFontRecordSize - kFontRecordName) / 2 - 1);
    std::memcpy(image.data() + kFontRecordName, name.data(), units * 2);
    return true;
}

const TagSourceRegistrar kFontRecords{[](EXTAG tag) -> std::optional<TagInfo> {
    if (tag != TAG_FONT_RECORD) return std::nullopt;
    return GeneratedTag(tag, FontRecord, "font record");
}};

} // namespace
} // namespace host::fonts

extern "C" int16_t FX_FontNameToNum_UTF16(const uint16_t* name, uint32_t) {
    HOST_KIT_CALL(FX_FontNameToNum_UTF16);
    if (!name) return 0;
    // A font the document does not list yet joins its font table, so a text asked for in it keeps it.
    return int16_t(host::fonts::FontNumberEntered(reinterpret_cast<const char16_t*>(name)));
}

extern "C" fxresult FX_FontNumToName_UTF16(int16_t font, uint16_t* name, int32_t units, uint32_t) {
    HOST_KIT_CALL(FX_FontNumToName_UTF16);
    if (!name || units <= 0) return 0;
    const std::u16string n = host::fonts::FontName(font);
    if (n.empty() || n.size() >= size_t(units)) return 0;
    std::memcpy(name, n.data(), n.size() * 2);
    name[n.size()] = 0;
    return 1;
}

HOST_REQUIRE_KIT_CALLS(kFontCalls, PDK_CALLS_FONTS)
