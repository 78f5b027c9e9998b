// Measure texts with their text blocks and raw texts.
#include "measuretext.h"

#include "fxgeneric.h"
#include "fxstring.h"
#include "textblock.h"

#include <cstring>
#include <memory>

namespace {

// The highest inci a search for an equal text goes to.
constexpr int kLastInci = 32767;

bool LoadRecord(int cmper1, int cmper2, EDTMeasureText& record, int inci) {
    return fx_loaddetail(TAG_MEASURETEXT, cmper1, cmper2, &record, sizeof record, inci);
}

template <typename MeasureText> bool Create(MeasureText& t) {
    // The block is stored first because the record carries its number; -1 asks for a new block.
    t.record.textBlock = StoreAttachedText(-1, t.block, t.text, PAGETEXT_UNITS);
    // The call works on copies, so t keeps its cmpers and the new record's inci is not handed
    // back.
    int cmper1 = t.cmper1, cmper2 = t.cmper2, inci = -1;
    return fx_createdetail(TAG_MEASURETEXT, cmper1, cmper2, &t.record, sizeof t.record, inci);
}

bool SameText(const TMeasureUText& a, const TMeasureUText& b) {
    return fx_strcmp(a.text, b.text) == 0;
}
bool SameText(const TMeasureText& a, const TMeasureText& b) {
    return std::strcmp(a.text, b.text) == 0;
}

template <typename MeasureText> bool CreateUnique(MeasureText& t) {
    // Terminated before the comparison, which reads up to the zero.
    t.text[PAGETEXT_UNITS - 1] = 0;
    // Kept on the heap because the structure holds a whole text array.
    auto scratch = std::make_unique<MeasureText>();
    // The first inci that fails to load ends the search: with differing texts at 0 and 1 and no
    // record at 2, the text is created.
    for (int inci = 0; inci <= kLastInci; ++inci) {
        if (!fx_loadmeasuretext(t.cmper1, t.cmper2, *scratch, inci)) break;
        if (SameText(*scratch, t)) return true;
    }
    return Create(t);
}

} // namespace

bool fx_loadmeasuretext(int cmper1, int cmper2, TMeasureUText& t, int inci) {
    if (!LoadRecord(cmper1, cmper2, t.record, inci)) return false;
    fx_gettextblock2004_utf16(t.record.textBlock, false, &t.block);
    // Emptied first, so a reused t does not keep its previous text when the raw-text load writes
    // nothing.
    t.text[0] = 0;
    fx_getrawtext(t.block.rawText, t.text, PAGETEXT_UNITS, TAG_RAWTEXT_BLOCK, 0);
    t.cmper1 = cmper1;
    t.cmper2 = cmper2;
    return true;
}

bool fx_loadmeasuretext(int cmper1, int cmper2, TMeasureText& t, int inci) {
    if (!LoadRecord(cmper1, cmper2, t.record, inci)) return false;
    fx_gettextblock(t.record.textBlock, false, &t.block);
    t.text[0] = 0;
    fx_getrawtext(t.block.rawText, t.text, PAGETEXT_UNITS, TAG_RAWTEXT_BLOCK, 0, FX_VERSION);
    // Reached only after the record has loaded, so a failed load leaves the cmpers of t as they
    // were.
    t.cmper1 = cmper1;
    t.cmper2 = cmper2;
    return true;
}

bool fx_createmeasuretext(TMeasureUText& t) {
    return Create(t);
}
bool fx_createmeasuretext(TMeasureText& t) {
    return Create(t);
}
bool fx_createuniquemeasuretext(TMeasureUText& t) {
    return CreateUnique(t);
}
bool fx_createuniquemeasuretext(TMeasureText& t) {
    return CreateUnique(t);
}
