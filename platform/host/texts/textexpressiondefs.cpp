// Text-expression definitions ('SODT' {number}): one canonical record in the current layout (text
// block number at byte 0, words 2-5 at bytes 4-11, the UTF-16 description from byte 34), served in
// four layouts by the version word:
//   below 0x9000000   the 2003 layout: 12-byte header (font word = font + 256 x size and effects,
//                     from the block's leading ^font/^size/^nfx, else the default expression font
//                     'pfdf' 15; words 2-5 from the canonical) and the plain text in Mac OS Roman,
//                     size len + 13. A save stores words 2-5 and rewrites the block's raw text
//                     (block and 'txxp' text are created when missing).
//   0x9000000         the current bytes (old hosts' current layout).
//   0xE000000         bytes 0-33 and the description in Mac OS Roman, size len + 35, at least 36.
//   0xF000000 and on  the current bytes.
// An 8-bit save whose text or description reads the same as the stored one keeps the stored
// UTF-16, so an old-layout round trip never loses characters Mac OS Roman lacks.
#include <cstring>
#include <vector>
#include <string>

#include "texts/rawtextlayouts.h"
#include "fonts/fonts.h"
#include "store/kitcalls.h"
#include "pdk_records_fonts.h"
#include "store/store.h"
#include "store/tagregistry.h"
#include "texts/macroman.h"

namespace host {
namespace {

constexpr EXTAG TAG_DEFINITION = MAKETAG('S', 'O', 'D', 'T');
constexpr EXTAG TAG_EXPRESSION_TEXT = MAKETAG('t', 'x', 'x', 'p');
constexpr uint16_t kExpressionTextType = 0x7870; // the raw text's tag, low half
constexpr size_t kDescription = 34;
constexpr size_t kMinimumCurrent = 38;
constexpr size_t kHeader2003 = 12;
constexpr size_t kBlockSize = 50;
constexpr uint32_t kExpressionFont = 15;

int16_t Word(const Bytes& b, size_t offset) {
    int16_t v = 0;
    if (offset + 2 <= b.size()) std::memcpy(&v, b.data() + offset, 2);
    return v;
}

void SetWord(Bytes& b, size_t offset, int16_t v) {
    if (offset + 2 > b.size()) b.resize(offset + 2, 0);
    std::memcpy(b.data() + offset, &v, 2);
}

void PutUnits(Bytes& b, size_t offset, const std::u16string& units) {
    b.resize(offset + 2 * (units.size() + 1), 0);
    if (!units.empty()) std::memcpy(b.data() + offset, units.data(), units.size() * 2);
    std::memset(b.data() + offset + units.size() * 2, 0, 2);
}

RecordKey OtherKey(uint32_t number) {
    return RecordKey{number, 0, 0};
}

EXTAG RawTextTag(const Bytes& block) {
    const uint16_t type = uint16_t(Word(block, 24));
    if (type == 0) return TAG_EXPRESSION_TEXT;
    return MAKETAG('t', 'x', char(type >> 8), char(type & 0xFF));
}

// The definition's text: its block's raw text, when block and text exist.
bool RawText(const Bytes& definition, std::u16string& text) {
    const int16_t block = Word(definition, 0);
    if (block <= 0) return false;
    const Bytes* b = TheStore().Find(MAKETAG('S', 'O', 'T', 'X'), OtherKey(uint32_t(block)));
    if (!b || Word(*b, 0) <= 0) return false;
    const Bytes* raw = TheStore().Find(RawTextTag(*b), OtherKey(uint32_t(uint16_t(Word(*b, 0)))));
    if (!raw) return false;
    text = UnitsAt(*raw, 0);
    return true;
}

struct Plain {
    uint16_t fontWord = 0;
    int16_t effects = 0;
    std::u16string text; // without caret commands
};

// The font of the text's leading font commands, else the document's default expression font; the
// text without any caret command ("^^" stands for a caret).
Plain PlainOf(const std::u16string& raw) {
    ETextStyle style{};
    EDataID id{};
    id.global.id = kExpressionFont;
    if (const Bytes* f = TheStore().Find(TAG_DEFAULT_FONT, KeyFromID(KeyForm::Global, id))) {
        style.font.font = uint16_t(Word(*f, 0));
        style.font.size = uint16_t(Word(*f, 2));
        style.font.effects = uint16_t(Word(*f, 4));
    }
    Plain p;
    const std::u16string& text = raw;
    const auto* units = reinterpret_cast<const uint16_t*>(text.c_str());
    bool leading = true;
    size_t i = 0;
    while (i < text.size()) {
        if (units[i] != u'^') {
            leading = false;
            p.text.push_back(text[i++]);
            continue;
        }
        if (i + 1 < text.size() && units[i + 1] == u'^') {
            p.text.push_back(u'^');
            i += 2;
            continue;
        }
        ETextStyle scratch = style;
        const OwnCalls own;
        const uint16_t* next = FX_ParseCaretCommand_UTF16(units + i, 0, 0, &scratch, 0x19000000);
        if (leading) style = scratch;
        const size_t used = next ? size_t(next - (units + i)) : 1;
        i += used == 0 ? 1 : used;
    }
    p.fontWord = uint16_t((style.font.font & 0xFF) | (uint16_t(style.font.size) << 8));
    p.effects = int16_t(style.font.effects);
    return p;
}

Plain PlainOfDefinition(const Bytes& definition) {
    std::u16string raw;
    RawText(definition, raw);
    return PlainOf(raw);
}

std::string RomanOf(const Bytes& b, size_t offset, int32_t size) {
    std::string s;
    for (size_t i = offset; i < size_t(size) && b[i] != 0; ++i)
        s.push_back(char(b[i]));
    return s;
}

void EnsureCurrent(Bytes& canonical) {
    if (canonical.size() < kMinimumCurrent) canonical.resize(kMinimumCurrent, 0);
}

bool RenderCurrent(const Layout&, const Bytes& canonical, Bytes& out) {
    out = canonical;
    return true;
}

bool AbsorbCurrent(const Layout&, const uint8_t* in, int32_t size, Bytes& canonical, bool) {
    canonical.assign(in, in + size);
    return true;
}

// The UTF-16 description an 8-bit one stands for: that of the definition that holds or held the
// same text block when it reads the same, else the stored one (a renumbering moves definitions, and
// their descriptions with them, within one edit), else the 8-bit text's own characters.
std::u16string KeptDescription(const Bytes& stored, int16_t block, const std::string& roman) {
    std::vector<const Bytes*> candidates;
    if (Word(stored, 0) == block) candidates.push_back(&stored);
    const Store& store = TheStore();
    for (const auto& [key, image] : store.Records(TAG_DEFINITION))
        if (Word(image, 0) == block) candidates.push_back(&image);
    for (const Bytes* image : store.JournaledImages(TAG_DEFINITION))
        if (Word(*image, 0) == block) candidates.push_back(image);
    candidates.push_back(&stored);
    for (const Bytes* c : candidates) {
        std::u16string units = UnitsAt(*c, kDescription);
        if (MacRomanFromUtf16(units) == roman) return units;
    }
    return Utf16FromMacRoman(roman);
}

bool Render2004(const Layout&, const Bytes& canonical, Bytes& out) {
    out.assign(kDescription, 0);
    std::memcpy(out.data(), canonical.data(), std::min(canonical.size(), kDescription));
    const std::string description = MacRomanFromUtf16(UnitsAt(canonical, kDescription));
    out.insert(out.end(), description.begin(), description.end());
    out.push_back(0);
    if (out.size() < 36) out.resize(36, 0);
    return true;
}

bool Absorb2004(const Layout&, const uint8_t* in, int32_t size, Bytes& canonical, bool) {
    if (size < int32_t(kDescription)) return false;
    EnsureCurrent(canonical);
    const Bytes input(in, in + size);
    const std::string description = RomanOf(input, kDescription, size);
    const std::u16string units = KeptDescription(canonical, Word(input, 0), description);
    std::memcpy(canonical.data(), in, kDescription);
    PutUnits(canonical, kDescription, units);
    EnsureCurrent(canonical);
    return true;
}

bool Render2003(const Layout&, const Bytes& canonical, Bytes& out) {
    const Plain p = PlainOfDefinition(canonical);
    out.assign(kHeader2003, 0);
    std::memcpy(out.data(), &p.fontWord, 2);
    std::memcpy(out.data() + 2, &p.effects, 2);
    for (size_t w = 4; w < kHeader2003; w += 2) {
        const int16_t v = Word(canonical, w);
        std::memcpy(out.data() + w, &v, 2);
    }
    const std::string text = MacRomanFromUtf16(p.text);
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
    return true;
}

std::u16string Ascii(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

// The raw text a 2003 header and plain text stand for.
std::u16string RawFor(uint16_t fontWord, int16_t effects, const std::u16string& text) {
    std::u16string raw;
    // Appended piece by piece: every definition a tool makes in the old layout comes this way.
    const auto command = [&raw](const char16_t* name, const std::u16string& argument) {
        raw.append(name).append(argument).push_back(u')');
    };
    const std::u16string name = fonts::FontName(fontWord & 0xFF);
    raw.reserve(name.size() + 2 * text.size() + 32);
    // A font the table has no name for keeps its number.
    if (!name.empty())
        command(u"^font(", name);
    else
        command(u"^fontid(", Ascii(std::to_string(fontWord & 0xFF)));
    const int size = int16_t(fontWord) / 256;
    if (size > 0) command(u"^size(", Ascii(std::to_string(size)));
    if (effects != 0) command(u"^nfx(", Ascii(std::to_string(effects)));
    for (char16_t c : text) {
        raw.push_back(c);
        if (c == u'^') raw.push_back(u'^');
    }
    return raw;
}

// Writes the definition's text as its block's raw text, making block and text when missing.
void StoreRawText(Bytes& definition, const std::u16string& raw) {
    Store& store = TheStore();
    constexpr EXTAG kBlock = MAKETAG('S', 'O', 'T', 'X');
    int16_t blockNumber = Word(definition, 0);
    const Bytes* found = blockNumber > 0 ? store.Find(kBlock, OtherKey(uint32_t(blockNumber))) : nullptr;
    Bytes block;
    if (found) {
        block = *found;
    } else {
        block.assign(kBlockSize, 0);
        SetWord(block, 8, 100);
        SetWord(block, 14, 0x1808);
        SetWord(block, 24, int16_t(kExpressionTextType));
        blockNumber = int16_t(store.FreeMajor(kBlock));
    }
    const EXTAG rawTag = RawTextTag(block);
    int16_t rawNumber = Word(block, 0);
    if (rawNumber <= 0 || !store.Find(rawTag, OtherKey(uint32_t(rawNumber))))
        rawNumber = int16_t(store.FreeMajor(rawTag));
    Bytes text;
    PutUnits(text, 0, raw);
    store.Put(rawTag, OtherKey(uint32_t(uint16_t(rawNumber))), std::move(text));
    SetWord(block, 0, rawNumber);
    store.Put(kBlock, OtherKey(uint32_t(uint16_t(blockNumber))), std::move(block));
    SetWord(definition, 0, blockNumber);
}

bool Absorb2003(const Layout&, const uint8_t* in, int32_t size, Bytes& canonical, bool) {
    if (size < int32_t(kHeader2003)) return false;
    EnsureCurrent(canonical);
    const Bytes input(in, in + size);
    uint16_t fontWord = 0;
    int16_t effects = 0;
    std::memcpy(&fontWord, in, 2);
    std::memcpy(&effects, in + 2, 2);
    std::memcpy(canonical.data() + 4, in + 4, kHeader2003 - 4);
    const std::string text = RomanOf(input, kHeader2003, size);
    std::u16string stored;
    const bool hasText = RawText(canonical, stored);
    const Plain now = PlainOf(stored);
    if (hasText && now.fontWord == fontWord && now.effects == effects && MacRomanFromUtf16(now.text) == text)
        return true;
    const std::u16string units = MacRomanFromUtf16(now.text) == text ? now.text : Utf16FromMacRoman(text);
    StoreRawText(canonical, RawFor(fontWord, effects, units));
    return true;
}

constexpr Layout kDefinitionLayouts[] = {
    {"EDTTextExpression2003", -1, 0, {}, Render2003, Absorb2003},
    {"EDTTextExpression", -1, 0x09000000, {}, RenderCurrent, AbsorbCurrent},
    {"EDTTextExpression2004", -1, 0x0E000000, {}, Render2004, Absorb2004},
    {"EDTTextExpression2012", -1, 0x0F000000, {}, RenderCurrent, AbsorbCurrent},
};

constexpr Field kDefinitionFields[] = {
    {"textBlock", 0, FieldType::I16},   {"word2", 4, FieldType::I16},
    {"word3", 6, FieldType::I16},       {"flags", 10, FieldType::U16},
    {"word6", 12, FieldType::U16},      {"positioning", 24, FieldType::I16},
    {"category", 26, FieldType::U16},   {"baselineOffset", 30, FieldType::I16},
    {"noteOffset", 32, FieldType::I16},
};

const TagSourceRegistrar kDefinitions{[](EXTAG tag) -> std::optional<TagInfo> {
    if (tag != TAG_DEFINITION) return std::nullopt;
    TagInfo t;
    t.tag = tag;
    t.form = KeyForm::Other;
    t.canonicalSize = 0; // the image takes the size of what was written
    t.layouts = kDefinitionLayouts;
    t.fields = kDefinitionFields;
    t.what = "text-expression definition";
    return t;
}};

} // namespace
} // namespace host
