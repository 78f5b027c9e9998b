// The text-expression catalogue: reading definitions and adding one.
#include "ttextexpressions.h"

#include <cstring>
#include <string>

#include "cexpressiontext.h"
#include "finalefilechanged.h"
#include "fontnames.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "pdk_records_text.h"
#include "textblock.h"

TTextExpressions TextExpressions;
TTextExpressions& TE = TextExpressions;

namespace {

constexpr EXTAG TAG_TEXTEXPRESSION_DEF = MAKETAG('S', 'O', 'D', 'T');
constexpr int kDefinitionSize = 38;
constexpr int kMaxDefinitions = 10000;

// Numbers below 1 are refused before the host is asked, and the record read is thrown away: just
// the success of the load counts.
bool DefinitionExists(int number) {
    char def[kDefinitionSize] = {};
    int size = kDefinitionSize;
    return number >= 1 && fx_loadtextexpression(short(number), def, size, FX_VERSION);
}

bool SameFont(const EEnigmaFont& a, int font, int size, int style) {
    return a.font == font && a.size == size && a.effects == style;
}

} // namespace

// Follows two links: the definition's first two bytes give the text block's number, and that
// block's rawText is the result. The bytes are copied out with memcpy because a char buffer need
// not be aligned for an int16_t.
int TextExpressionRawText(int number) {
    char def[kDefinitionSize] = {};
    int size = kDefinitionSize;
    if (!fx_loadtextexpression(short(number), def, size, FX_VERSION)) return 0;
    int16_t block = 0;
    std::memcpy(&block, def, sizeof block);
    EDTTextBlock2004 tb;
    if (!fx_loadother(TAG_TEXTBLOCK, block, 0, &tb, sizeof tb)) return 0;
    return tb.rawText;
}

TTxtExprRec* TTextExpressions::Get(int i) {
    // One shared record serves all bad positions, so anything written to it would show up in later
    // misses.
    static TTxtExprRec empty;
    if (i < 0 || size_t(i) >= records.size()) return &empty;
    return records[size_t(i)].get();
}

void TTextExpressions::LazyLoad() {
    // The test runs on a copy, so loadedDocument is left for Load to update together with the
    // records.
    AnsiString document = loadedDocument;
    const bool otherDocument = FinaleFileChanged(document);
    // The count is unchanged when the last definition read still exists and the next one does not.
    const int n = Count();
    // With 12 records, definition 12 must load and 13 must not. An edit that keeps the number of
    // definitions goes unnoticed here, which is why GetDy calls Load instead.
    const bool sameCount = (n == 0 || DefinitionExists(n)) && !DefinitionExists(n + 1);
    if (loaded && !otherDocument && sameCount) return;
    Load();
}

void TTextExpressions::Load() {
    // Frees the records, so pointers obtained earlier from Get dangle after a reload.
    records.clear();
    loaded = true;
    FinaleFileChanged(loadedDocument);
    for (int n = 1; n <= kMaxDefinitions; ++n) {
        char def[kDefinitionSize] = {};
        int size = kDefinitionSize;
        if (!fx_loadtextexpression(short(n), def, size, FX_VERSION)) break;
        auto rec = std::make_unique<TTxtExprRec>();
        rec->number = uint16_t(n);
        CExpressionText t;
        if (const int raw = TextExpressionRawText(n); raw != 0 && t.Load(short(raw), FX_VERSION)) {
            std::unique_ptr<unsigned short[]> plain(t.GetTextNoFontInfo());
            rec->text = eu16string(plain.get());
            t.GetFontInfo(&rec->font, 0);
        }
        // Added even when its text could not be read, with text left empty; skipping it would
        // shift later records away from position number - 1.
        records.push_back(std::move(rec));
    }
}

int TTextExpressions::GetDy(AnsiString text, const char* fontName, int size, int style, int, int, int,
                            int fontNumber) {
    const bool named = fontName && *fontName;
    char name[256] = {};
    // At most 255 characters are copied into the zeroed buffer, so the name stays terminated.
    if (named) std::strncpy(name, fontName, sizeof name - 1);
    const int font = named ? FX_FontNameToNum(&name) : fontNumber;
    const eu16string want(text.c_str());

    Load();
    for (const auto& rec : records)
        if (rec->text == want && SameFont(rec->font, font, size, style)) return rec->number;

    // A new definition: its text with the font commands, a text block, then the definition.
    CExpressionText t;
    t.SetText(want.c_str());
    EEnigmaFont f;
    f.font = uint16_t(font);
    f.size = uint16_t(size);
    f.effects = uint16_t(style);
    const eu16string wideName = named ? eu16string(name) : eu16string();
    t.SetFontInfo(&f, 0, named ? wideName.c_str() : nullptr);
    // The records are made from the bottom up, since each stores the number of the one before: raw
    // text, then text block, then definition.
    const int raw = t.Create();
    if (raw == 0) return 0;
    EDTTextBlock2004 tb;
    tb.rawText = int16_t(raw);
    tb.word8 = 100;
    tb.byte14 = 0x08;
    tb.byte15 = 0x18;
    tb.textType = ExtractEnigmaTag(TAG_RAWTEXT_EXPRESSION);
    // Goes in as 0xFFFF and is read after the call as the new block's number; `number` below works
    // the same way.
    int block = 0xFFFF, inci = 0;
    if (!fx_createother(TAG_TEXTBLOCK, block, inci, &tb, sizeof tb)) return 0;
    // Indexed in 16-bit words, so def[6] is at byte 12; def[0] is the block number
    // TextExpressionRawText reads back.
    int16_t def[kDefinitionSize / 2] = {};
    def[0] = int16_t(block);
    def[2] = 30;
    def[6] = 3;
    def[12] = 2; // positioning type
    int number = 0xFFFF;
    inci = 0;
    if (!fx_createother(TAG_TEXTEXPRESSION_DEF, number, inci, def, kDefinitionSize)) return 0;

    auto rec = std::make_unique<TTxtExprRec>();
    rec->number = uint16_t(number);
    rec->text = want;
    rec->font = f;
    // Keeps the catalogue in step with the document, so LazyLoad need not reread it for this
    // addition.
    records.push_back(std::move(rec));
    return number;
}
