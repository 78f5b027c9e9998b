// The text-expression definition caches.
#include "ttextexpressions2012.h"

#include <algorithm>
#include <cstring>

#include "fxgeneric.h"
#include "fxrecords.h"
#include "pdk_records_text.h"
#include "rawtext.h"
#include "textblock.h"
#include "txtstripcarets.h"

TTextExpressions2012 TextExpressions2012;
TTextExpressions2012* TE2012 = &TextExpressions2012;
TTextExpressions2004 TextExpressions2004;

namespace {

constexpr unsigned int kVersion = 0x19000000;
constexpr EXTAG TAG_CATEGORY = MAKETAG('S', 'O', 'M', 'C');
constexpr EXTAG TAG_SHORTCUT = MAKETAG('o', 't', '&', 'd');
constexpr int kCategorySize = 296;
constexpr int kDescription = 34;
constexpr int kNewRecordUsed = 38, kNewRecordBuffer = 238;
constexpr int kMaxDefinitions = 10000;
constexpr int kShortcuts = 255;
constexpr uint16_t kExpressionTextType = 0x7870;

bool Contains(const eu16string& text, const char16_t* part) {
    const eu16string p(reinterpret_cast<const unsigned short*>(part));
    return text.find(p) != eu16string::npos;
}

} // namespace

// A record shorter than the layout has no such word: it reads as 0 rather than past the buffer.
uint16_t TTxtExprRec2012::Word(int offset) const {
    if (!data || offset < 0 || offset + 2 > size) return 0;
    uint16_t v;
    std::memcpy(&v, data.get() + offset, 2);
    return v;
}

void TTxtExprRec2012::SetWord(int offset, uint16_t value) {
    if (!data || offset < 0 || offset + 2 > capacity) return;
    std::memcpy(data.get() + offset, &value, 2);
}

bool TTxtExprRec2012::Save() {
    if (!data) return false;
    if (dirty || Word(0) == 0) {
        short block = short(Word(0));
        if (block == 0) block = -1;
        EDTTextBlock2004 tb;
        tb.textType = kExpressionTextType;
        if (block == -1 || !fx_loadother(TAG_TEXTBLOCK, block, 0, &tb, sizeof tb)) {
            tb = EDTTextBlock2004();
            tb.textType = kExpressionTextType;
            tb.rawText = -1;
        }
        eu16string units = text;
        // Without its text block the record would name no text, or a block that is not there.
        if (!fx_puttextblock2004(block, tb, units.c_str(), TAG_RAWTEXT_BLOCK)) return false;
        SetWord(0, uint16_t(block));
        dirty = false;
    }
    const int wanted = std::max(36 + 2 * description.Length(), kNewRecordUsed);
    if (wanted > capacity) {
        auto grown = std::make_unique<uint8_t[]>(size_t(wanted));
        std::memcpy(grown.get(), data.get(), size_t(std::min(size, wanted)));
        data = std::move(grown);
        capacity = wanted;
    }
    size = wanted;
    std::memset(data.get() + kDescription, 0, size_t(size - kDescription));
    if (!description.empty())
        std::memcpy(data.get() + kDescription, description.data(), description.size() * 2);
    return fx_savetextexpression(short(number), reinterpret_cast<char*>(data.get()), size, kVersion);
}

bool TTxtExprRec2012::isDynamics() const {
    const int number = Word(26) & 0x3FFF;
    if (number == dynamicsCategory) return dynamics;
    uint8_t category[kCategorySize] = {};
    if (!fx_loadother(TAG_CATEGORY, number, 0, category, kCategorySize)) return false;
    dynamicsCategory = number;
    // A name filling the record has no terminator of its own: the read must stop at its end.
    category[kCategorySize - 2] = category[kCategorySize - 1] = 0;
    const eu16string name = UnitsAt(category, kCategorySize, 2);
    dynamics = Contains(name, u"ynami") ||
               name == eu16string(reinterpret_cast<const unsigned short*>(u"\u5F37\u5F31\u8A18\u53F7"));
    return dynamics;
}

bool TTxtExprRec2012::isMusical() const {
    if (Contains(text, u"^fontMus") || Contains(text, u"Font0")) return true;
    return isDynamics();
}

eu16string TTxtExprRec2012::TextNoCarets() const {
    unsigned short buffer[1000] = {};
    const size_t n = std::min<size_t>(text.size(), 999);
    if (n) std::memcpy(buffer, text.data(), n * 2);
    txt_strip_carets(buffer);
    return eu16string(buffer);
}

TTxtExprRec2012* TTextExpressions2012::Get(int index) {
    static TTxtExprRec2012 empty;
    if (index < 0 || index >= count || size_t(index) >= records.size() || !records[size_t(index)])
        return &empty;
    return records[size_t(index)].get();
}

int TTextExpressions2012::Load() {
    records.clear();
    lastLoaded = 0;
    count = 0;
    mustLoad = false;
    for (int n = 1; n <= kMaxDefinitions; ++n) {
        int size = 0;
        // A size of 0 or less names no record to allocate: the cache ends there as at a gap.
        if (!fx_loadtextexpression(short(n), nullptr, size, kVersion) || size <= 0) break;
        auto rec = std::make_unique<TTxtExprRec2012>();
        rec->data = std::make_unique<uint8_t[]>(size_t(size));
        rec->capacity = size;
        int got = size;
        if (!fx_loadtextexpression(short(n), reinterpret_cast<char*>(rec->data.get()), got, kVersion)) break;
        rec->number = uint16_t(n);
        // The size is what the buffer holds, should the second answer differ from the first: the
        // description and the words are read within it.
        rec->size = std::min(size, got);
        rec->description = UnitsAt(rec->data.get(), rec->size, kDescription);
        EDTTextBlock2004 tb;
        rec->text = eu16string(fx_gettextblock2004_utf16(short(rec->Word(0)), false, &tb));
        records.push_back(std::move(rec));
        lastLoaded = n;
    }
    count = int(records.size());
    return count;
}

TTxtExprRec2012* TTextExpressions2012::New() {
    auto rec = std::make_unique<TTxtExprRec2012>();
    rec->number = uint16_t(Count() + 1);
    rec->data = std::make_unique<uint8_t[]>(kNewRecordBuffer);
    rec->capacity = kNewRecordBuffer;
    rec->size = kNewRecordUsed;
    records.resize(size_t(count));
    records.push_back(std::move(rec));
    ++count;
    return records.back().get();
}

int TTextExpressions2012::GetDy(const eu16string& text, int flags, int w2, int w3) {
    for (int i = 0; i < count; ++i) {
        const TTxtExprRec2012& r = *Get(i);
        if (!r.data || r.text != text) continue;
        if (flags != 0 && r.Word(10) != uint16_t(flags)) continue;
        if (w3 != 0 && int16_t(r.Word(6)) != int16_t(w3)) continue;
        if (w2 != 0 && int16_t(r.Word(4)) != int16_t(w2)) continue;
        return r.number;
    }
    TTxtExprRec2012* rec = New();
    rec->text = text;
    rec->dirty = true;
    // It carries the flag word and words 2 and 3 it was searched by, so the next search for the
    // same text and values finds it rather than adding one more definition each time.
    rec->SetWord(4, uint16_t(w2));
    rec->SetWord(6, uint16_t(w3));
    rec->SetWord(10, uint16_t(flags));
    rec->SetWord(12, 7);
    if (!rec->Save()) {
        // Nothing of it exists in the document: forget it, so numbers stay those of the host.
        records.pop_back();
        --count;
        return 0;
    }
    lastLoaded = rec->number;
    return rec->number;
}

void TTextExpressions2012::LoadShortcuts() {
    shortcuts.clear();
    for (int k = 1; k <= kShortcuts; ++k) {
        EDTShortcut s;
        if (!fx_loadother(TAG_SHORTCUT, k, 0, &s, sizeof s)) s = EDTShortcut();
        shortcuts.push_back(s);
        int16_t kind;
        std::memcpy(&kind, s.reserved2, 2);
        // Definition 0 or less would reach the shared empty record, which every miss hands out.
        if (kind == 1 && s.item >= 1 && s.item <= Count()) Get(s.item - 1)->shortcut = uint8_t(k);
    }
}

TTxtExprRec2004* TTextExpressions2004::Get(int) {
    static TTxtExprRec2004 empty;
    return &empty;
}
