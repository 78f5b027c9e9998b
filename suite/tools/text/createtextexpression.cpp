// Making text expressions, labels and marking categories.
#include "createtextexpression.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cexpressiontext.h"
#include "eu16string.h"
#include "fontnames.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "pdk_records_expressions.h"
#include "pdk_records_fonts.h"
#include "pdk_records_specs.h"
#include "pdk_records_text.h"
#include "rawtext.h"
#include "recordhelpers.h"
#include "textblock.h"

namespace {

// Finds or builds text expressions, assigns them to measures as labels, and finds or copies
// marking categories. A new expression is a chain of three records, raw text, text block and
// definition, made in that order because each later record stores the number of the one before. A
// key starts at 0xFFFF and holds the new record's number after the creation. The search reads the
// same chain from the other end, so the words written into a new definition must stay at the
// offsets the search compares.
constexpr EXTAG TAG_DEFINITION = MAKETAG('S', 'O', 'D', 'T');
constexpr EXTAG TAG_FONT_RECORD = MAKETAG('S', 'O', 'F', 'N');
constexpr EXTAG TAG_OLD_CATEGORY = MAKETAG('S', 'O', 'M', 'C');
constexpr EXTAG TAG_CATEGORY = MAKETAG('O', '\x03', 'M', 'C');
constexpr EXTAG TAG_CATEGORY_NAME = MAKETAG('o', 't', 'm', 'n');
constexpr int kDefinitionSize = 38, kFontRecordSize = 1036, kCategorySize = 296, kCategoryRecordSize = 36;
constexpr int kMaxFind = 999, kMaxCategories = 999, kMaxText = 2000, kNameUnits = 6;
constexpr uint32_t kExpressionFont = 15;
constexpr int kLabelOffset = 76;

// Copies the two bytes instead of casting the pointer, so any offset works whatever its alignment.
int16_t WordAt(const uint8_t* bytes, int offset) {
    int16_t v;
    std::memcpy(&v, bytes + offset, 2);
    return v;
}

eu16string Units(const unsigned short* text) {
    return text ? eu16string(text) : eu16string();
}

eu16string Ascii(const std::string& s) {
    eu16string out;
    // The unsigned cast keeps a byte from 128 up from being sign-extended into a unit such as
    // 0xFFE9.
    for (char c : s)
        out.push_back(static_cast<unsigned char>(c));
    return out;
}

bool Contains(const eu16string& name, const wchar_t* part) {
    return part && name.find(eu16string(part)) != eu16string::npos;
}

} // namespace

uint16_t FindTextExpression(const unsigned short* text, uint16_t fontSize, uint16_t efx, uint16_t playback,
                            bool byPlayback, bool needWord2) {
    const eu16string wanted = Units(text);
    for (int n = 1; n <= kMaxFind; ++n) {
        int size = 0;
        // The call without a buffer asks for the size. A number without a definition ends the
        // search, while a definition whose parts cannot be loaded is merely passed over.
        if (!fx_loadtextexpression(short(n), nullptr, size, FX_VERSION) || size <= 0) return 0;
        // The buffer has at least 38 zeroed bytes, so the words read below lie inside it even for
        // a shorter record.
        std::vector<uint8_t> def(size_t(std::max(size, kDefinitionSize)), 0);
        int got = size;
        if (!fx_loadtextexpression(short(n), reinterpret_cast<char*>(def.data()), got, FX_VERSION)) continue;
        EDTTextBlock2004 tb;
        if (!fx_loadother(TAG_TEXTBLOCK, WordAt(def.data(), 0), 0, &tb, sizeof tb)) continue;
        CExpressionText t;
        if (!t.Load(tb.rawText, FX_VERSION)) continue;
        std::unique_ptr<unsigned short[]> plain(t.GetPlainText());
        const eu16string shown = Units(plain.get());
        if (shown.size() != wanted.size()) continue;
        if (byPlayback) {
            if (uint16_t(WordAt(def.data(), 10)) == playback) return uint16_t(n);
            continue;
        }
        EHostFont font;
        if (!t.GetFontInfo(&font, 0)) continue;
        // The packed word is taken apart again: 0x100C means font 12 at 16 point.
        if (font.font != (fontSize & 0xFF) || font.size != (fontSize >> 8) || font.effects != efx) continue;
        if (needWord2 && WordAt(def.data(), 4) != 30) continue;
        if (shown == wanted) return uint16_t(n);
    }
    return 0;
}

uint16_t CreateTextExpression(unsigned short* text, uint16_t fontSize, uint16_t efx, uint16_t playback,
                              bool byPlayback, bool needWord2, bool useCategory, uint16_t category) {
    if (!text) return 0;
    // Line feeds go, carriage returns become blanks.
    unsigned short* out = text;
    // The write position never overtakes the read position, so the text can be compacted in its
    // own buffer: "a", CR, LF, "b" becomes "a b". The caller's text stays changed.
    for (unsigned short* in = text; *in; ++in) {
        if (*in == 10) continue;
        *out++ = *in == 13 ? ' ' : *in;
    }
    *out = 0;
    // The search comes after the clean-up because a stored expression holds the cleaned text;
    // searching with the line breaks still in it would miss it and add a duplicate.
    if (uint16_t found = FindTextExpression(text, fontSize, efx, playback, byPlayback, needWord2))
        return found;

    uint8_t font[kFontRecordSize] = {};
    fx_loadother(TAG_FONT_RECORD, fontSize & 0xFF, 0, font, kFontRecordSize);
    // The zeroed last unit ends the font name, which starts at byte 12, even when it fills the
    // record.
    font[kFontRecordSize - 2] = font[kFontRecordSize - 1] = 0;
    // The commands go in front of the text, for example "^font(Times New Roman,4)^size(16)^nfx(0)"
    // for font word 4, size 16 and no effects. If the font record cannot be loaded, its zeroed
    // bytes give an empty name and the number 0.
    eu16string raw = Ascii("^font(") + UnitsAt(font, kFontRecordSize, 12) +
                     Ascii("," + std::to_string(WordAt(font, 0)) + ")^size(" + std::to_string(fontSize >> 8) +
                           ")^nfx(" + std::to_string(efx) + ")");
    raw += Units(text);
    // The limit counts the font commands too, so the text itself has room for fewer than 2000
    // units.
    if (raw.size() > size_t(kMaxText)) raw.resize(size_t(kMaxText));

    // The raw text without its terminator: the host reads both forms alike.
    EDataID rawKey = OtherRecordKey(0xFFFF, 0);
    if (!FX_CreateEData(TAG_RAWTEXT_EXPRESSION, &rawKey, raw.data(), int32_t(raw.size() * 2), FX_VERSION))
        return 0;
    EDTTextBlock2004 tb;
    tb.rawText = int16_t(rawKey.other.cmper);
    tb.word8 = 100;
    tb.byte14 = 0x08;
    tb.byte15 = 0x18;
    tb.textType = 0x7870;
    EDataID blockKey = OtherRecordKey(0xFFFF, 0);
    if (!FX_CreateEData(TAG_TEXTBLOCK, &blockKey, &tb, sizeof tb, FX_VERSION)) return 0;

    // The indexes count words, the search's offsets count bytes: def[0] is the block number at
    // byte 0, def[2] the 30 at byte 4 and def[5] the playback word at byte 10.
    int16_t def[kDefinitionSize / 2] = {};
    def[0] = int16_t(blockKey.other.cmper);
    def[2] = 30;
    def[5] = int16_t(playback);
    def[6] = 3;
    def[12] = 2;
    if (useCategory) {
        uint8_t c[kCategorySize] = {};
        // Only the low 14 bits are the category number, so 0x4005 means category 5.
        const int number = category & 0x3FFF;
        // If the category cannot be loaded, the values 3 and 2 set above remain, but its number is
        // still stored in the definition.
        if (fx_loadother(TAG_OLD_CATEGORY, number, 0, c, kCategorySize)) {
            def[6] = WordAt(c, 280);
            def[7] = WordAt(c, 278);
            def[12] = WordAt(c, 284);
            def[15] = WordAt(c, 288);
            def[16] = WordAt(c, 286);
        }
        def[13] = int16_t(number);
    }
    EDataID defKey = OtherRecordKey(0xFFFF, 0);
    if (!FX_CreateEData(TAG_DEFINITION, &defKey, def, kDefinitionSize, FX_VERSION)) return 0;
    return defKey.other.cmper;
}

uint16_t FallbackTextFont() {
    char name[256] = "Times New Roman";
    const int times = FX_FontNameToNum(&name);
    // Size 16 goes into the high byte and the font number into the low one, so font 12 gives
    // 0x100C.
    return uint16_t((16 << 8) | (times & 0xFF));
}

bool AddLabel(unsigned short* text, int staff, int measure, uint16_t playback, bool flagged) {
    uint16_t f[3] = {};
    uint16_t number = 0;
    // The record's three words are font, size and effects; the first two are packed into the
    // font-and-size word.
    if (fx_loadglobal(TAG_DEFAULT_FONT, kExpressionFont, f, sizeof f)) {
        if (flagged) f[2] |= 0x80;
        number = CreateTextExpression(text, uint16_t((f[1] << 8) | (f[0] & 0xFF)), f[2], playback, true, true,
                                      false, 0);
    } else {
        number = CreateTextExpression(text, FallbackTextFont(), 0, playback, true, true, false, 0);
    }
    // Both 0 and 0xFFFF count as no definition, so neither can end up in an assignment.
    if (number == 0 || number == 0xFFFF) return false;
    // A measure that is not there gets no label (saving its specification would add it).
    EDTMeasureSpec2014 spec;
    if (!fx_loadmeasurespec(short(measure), spec)) return false;
    EDTScoreExpression2009 a;
    a.dynumber = int16_t(number);
    a.lineAdd = kLabelOffset;
    a.inst = int16_t(staff);
    // The label is the staff's own: without the flag the staff field names a staff list, and the
    // marker look-ups, which take only per-staff markers, would never find it again.
    a.flag = SEF_ONEINSTONLY;
    // The measure's expression bit is set only after the assignment succeeded, so a failure does
    // not mark the measure as having one.
    if (!AddExpressionAssignment(measure, a)) return false;
    spec.flags2 |= MS2_HAS_EXPRESSIONS;
    return fx_savemeasurespec(short(measure), spec);
}

int FindOrCreateMarkingCategory(const wchar_t* newName, const wchar_t* name1, const wchar_t* name2,
                                const wchar_t* name3, const wchar_t* name4) {
    int last = 0;
    for (int n = 1; n <= kMaxCategories; ++n) {
        uint8_t c[kCategorySize] = {};
        if (!fx_loadother(TAG_OLD_CATEGORY, n, 0, c, kCategorySize)) continue;
        // Gaps in the numbering are skipped, so this ends as the highest category found, the one a
        // new category is copied from.
        last = n;
        const eu16string name = UnitsAt(c, kCategorySize, 2);
        if (Contains(name, name1) || Contains(name, name2) || Contains(name, name3) || Contains(name, name4))
            return WordAt(c, 0);
    }
    uint8_t record[kCategoryRecordSize] = {};
    // Without any category there is nothing to copy, so the result is 0.
    if (last == 0 || !fx_loadother(TAG_CATEGORY, last, 0, record, kCategoryRecordSize)) return 0;
    record[32] |= 0x80;
    EDataID key = OtherRecordKey(0xFFFF, 0);
    if (!FX_CreateEData(TAG_CATEGORY, &key, record, kCategoryRecordSize, FX_VERSION)) return 0;
    const int number = key.other.cmper;
    unsigned short name[kNameUnits] = {};
    const eu16string wanted = newName ? eu16string(newName) : eu16string();
    // Six units at most are copied, so "Dynamics" becomes "Dynami". A shorter name is padded with
    // zeros, a full one is saved without a terminator.
    std::copy_n(wanted.begin(), std::min<size_t>(wanted.size(), kNameUnits), name);
    fx_saveother(TAG_CATEGORY_NAME, number, 0, name, sizeof name);
    return number;
}
