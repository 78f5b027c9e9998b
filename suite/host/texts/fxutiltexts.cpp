// Texts of the host utility library over the kit's record calls.
#include "fxutiltexts.h"

#include "fxcalls.h"
#include "fxutilspecs.h"
#include "rawtext.h"
#include "textblock.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Loads raw texts into heap buffers sized from the record, strips caret commands, and builds and
// searches records that carry text. The templates hold the work for both unit sizes, and the
// public functions pick the unit type, the record version and the rule for flats. A staff name
// runs from staff specification to text block to raw text, is stripped, and is then copied, cut to
// the caller's room. Buffers from the loaders go back through FXUtilFreeRawText.
constexpr unsigned int SODT = MAKETAG('S', 'O', 'D', 'T');

// Loads raw text 'txbl' {number, 0} at the version into a malloc'd buffer of Char, terminated at
// the loaded size.
template <typename Char> Char* LoadRawTextAs(short number, unsigned int version) {
    EDataID key = OtherRecordKey(number, 0);
    int32_t size = 0;
    // With no buffer given, this call only fetches the size in bytes.
    if (!FX_LoadEData(TAG_RAWTEXT_BLOCK, &key, nullptr, &size, version) || size < 0) return nullptr;
    // Room for the terminator, in bytes: two for UTF-16, one for 8-bit.
    auto* text = static_cast<Char*>(std::calloc(size_t(size) + sizeof(Char), 1));
    if (!text) return nullptr;
    int32_t got = size;
    if (!FX_LoadEData(TAG_RAWTEXT_BLOCK, &key, text, &got, version)) {
        std::free(text);
        return nullptr;
    }
    // The size is in bytes and the index in units: 10 bytes of UTF-16 put the zero at text[5]. The
    // clamp keeps the index inside the allocation whatever size the second call reports.
    text[std::clamp<int32_t>(got, 0, size) / int32_t(sizeof(Char))] = 0;
    return text;
}

template <typename Char> size_t Length(const Char* text) {
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

template <typename Char> bool StartsWith(const Char* text, std::string_view prefix) {
    for (size_t i = 0; i < prefix.size(); ++i)
        if (text[i] != Char(prefix[i])) return false;
    return true;
}

template <typename Char> const Char* Find(const Char* text, Char c) {
    for (; *text; ++text)
        if (*text == c) return text;
    return nullptr;
}

template <typename Char> void StripTags(Char* text, bool flatToB) {
    if (!text) return;
    Char* p = text;
    // After a removal p stays put, so a command pulled up to it is handled next:
    // "^font(Times)^size(12)Hi" ends as "Hi".
    while ((p = const_cast<Char*>(Find<Char>(p, Char('^'))))) {
        Char* tail = nullptr;
        if (flatToB && StartsWith(p, "^flat()")) {
            *p = Char('b');
            // The tail is taken before p moves past the b; 7 is the length of "^flat()", so
            // "B^flat()" becomes "Bb".
            tail = p + 7;
            ++p; // the b stays
        } else if (const Char* open = Find<Char>(p + 1, Char('('))) {
            if (const Char* close = Find<Char>(open + 1, Char(')'))) tail = const_cast<Char*>(close) + 1;
        }
        if (!tail) {
            ++p; // a caret without an argument stays
            continue;
        }
        // The extra unit carries the terminator along.
        std::memmove(p, tail, (Length(tail) + 1) * sizeof(Char));
    }
}

template <typename Char> Char* LoadBlockText(short block) {
    EDTTextBlock2004 tb;
    if (block == 0 || !FXUtilGetTextBlock(block, &tb)) return nullptr;
    if constexpr (sizeof(Char) == 2)
        return FXUtilLoadRawTextUTF16(tb.rawText);
    else
        return FXUtilLoadRawText(tb.rawText);
}

template <typename Char> int StaffName(short staff, Char* out, int size) {
    if (out && size >= 1) out[0] = 0;
    EDTStaffSpec2014 spec;
    if (!FXUtilGetStaffSpec(staff, &spec)) return 0;
    const short blocks[] = {spec.fullName, spec.abbrevName};
    for (short block : blocks) {
        Char* name = LoadBlockText<Char>(block);
        if (!name) continue;
        // Stripping comes before measuring, so a full name made only of commands counts as empty
        // and the abbreviated name is tried.
        StripTags(name, sizeof(Char) == 2);
        int length = int(Length(name));
        if (length > 0 && out && size >= 1) {
            int n = std::min(length, size - 1);
            std::memcpy(out, name, size_t(n) * sizeof(Char));
            out[n] = 0;
        }
        FXUtilFreeRawText(name);
        // The whole length is returned even when the copy was cut: a 20-unit name with size 10
        // copies 9 units and returns 20.
        if (length > 0) return length;
    }
    return 0;
}

// Packs the low byte of the font number under the low byte of the size: font 3 at size 12 gives
// 0x0C03.
uint16_t FontWord(const EHostFont& font) {
    return uint16_t((font.font & 255) | (font.size & 255) << 8);
}

} // namespace

unsigned short* FXUtilLoadRawTextUTF16(short number) {
    return LoadRawTextAs<unsigned short>(number, FX_VERSION);
}

char* FXUtilLoadRawText(short number) {
    return LoadRawTextAs<char>(number, FX_VERSION_RAWTEXT_8BIT);
}

void FXUtilFreeRawText(void* text) {
    std::free(text);
}

short FXUtilCreateTextBlock(const char* text) {
    if (!text) return -1;
    // The raw text is created first because the block stores its number, which is read back from
    // the key.
    EDataID rawKey = OtherRecordKey(0xFFFF, 0);
    if (!FX_CreateEData(TAG_RAWTEXT_BLOCK, &rawKey, text, int32_t(std::strlen(text) + 1),
                        FX_VERSION_RAWTEXT_8BIT))
        return -1;
    EDTTextBlock2004 tb;
    tb.rawText = int16_t(rawKey.other.cmper);
    tb.word8 = 100;
    tb.byte14 = 8;
    tb.byte15 = 24;
    tb.textType = ExtractRecordTag(TAG_RAWTEXT_BLOCK);
    EDataID blockKey = OtherRecordKey(0xFFFF, 0);
    if (!FX_CreateEData(TAG_TEXTBLOCK, &blockKey, &tb, sizeof tb, FX_VERSION)) return -1;
    return short(blockKey.other.cmper);
}

void FXUtilStripTextTags(unsigned short* text) {
    StripTags(text, true);
}

void FXUtilStripTextTags(char* text) {
    StripTags(text, false);
}

int FXUtilGetStaffName(short staff, short, unsigned short* out, int size) {
    return StaffName(staff, out, size);
}

int FXUtilGetStaffName(short staff, short, char* out, int size) {
    return StaffName(staff, out, size);
}

short FXUtilCreateTextExpression(const char* text, const EHostFont* font) {
    if (!text) return 0;
    size_t length = std::strlen(text);
    // The record's size must fit the kit's 32-bit size.
    if (length > size_t(INT32_MAX) - OLD_TEXTEXPRESSION_HEAD - 1) return 0;
    EHostFont f = font ? *font : EHostFont{};
    // The zero fill supplies the terminator and the eight bytes after the two head words, so only
    // the head and the text are copied in.
    std::string record(OLD_TEXTEXPRESSION_HEAD + length + 1, '\0');
    uint16_t head[2] = {FontWord(f), f.effects};
    std::memcpy(record.data(), head, sizeof head);
    std::memcpy(record.data() + OLD_TEXTEXPRESSION_HEAD, text, length);
    EDataID key = OtherRecordKey(0xFFFF, 0);
    if (!FX_CreateEData(SODT, &key, record.data(), int32_t(record.size()), FX_VERSION_TEXTEXPRESSION_OLD))
        return 0;
    return short(key.other.cmper);
}

bool TestTextExpression(const char* text, const EHostFont* font, const EDataID& key, char* buffer,
                        int size) {
    if (!text || !buffer) return false;
    size_t length = std::strlen(text);
    int32_t want = int32_t(length + OLD_TEXTEXPRESSION_HEAD + 1);
    if (size < want) return false;
    int32_t got = size;
    // A size other than want rules the definition out before any bytes are compared; for "Hi" want
    // is 2 + 12 + 1 = 15.
    if (!FX_LoadEData(SODT, &key, buffer, &got, FX_VERSION_TEXTEXPRESSION_OLD) || got != want) return false;
    if (std::memcmp(buffer + OLD_TEXTEXPRESSION_HEAD, text, length) != 0 ||
        buffer[OLD_TEXTEXPRESSION_HEAD + length] != 0)
        return false;
    if (!font) return true;
    uint16_t head[2];
    std::memcpy(head, buffer, sizeof head);
    return head[0] == FontWord(*font) && head[1] == font->effects;
}

short FXUtilFindTextExpression(const char* text, const EHostFont* font) {
    if (!text) return 0;
    std::string buffer(std::strlen(text) + OLD_TEXTEXPRESSION_HEAD + 1, '\0');
    EDataID key = OtherRecordKey(1, 0);
    do {
        // Key 1 is tested without knowing that it exists; a failed load counts as no match and the
        // walk goes on from there.
        if (TestTextExpression(text, font, key, buffer.data(), int(buffer.size())))
            return short(key.other.cmper);
        int32_t size = 0;
        if (!FX_NextEData(SODT, &key, nullptr, &size, FX_VERSION_TEXTEXPRESSION_OLD)) break;
    } while (true);
    return 0;
}
