// Page texts with their text blocks and raw texts.
#include "pagetext.h"

#include "fxgeneric.h"
#include "fxstring.h"
#include "textblock.h"

#include <cstring>

namespace {

// Loads and stores page texts as a record that names a text block, which in turn names the raw
// text. Storing runs from the inside out: StoreAttachedText writes text and block first and
// returns the block number, which goes into the record before the record itself is written. Saving
// passes the block number already held in the record, while creating passes -1 for a new one.
template <typename PageText> bool SavePage(PageText& t, int inci) {
    t.record.textBlock = StoreAttachedText(t.record.textBlock, t.block, t.text, PAGETEXT_UNITS);
    return fx_saveother(TAG_PAGETEXT, t.cmper, inci, &t.record, sizeof t.record);
}

template <typename PageText> bool CreatePage(PageText& t) {
    t.record.textBlock = StoreAttachedText(-1, t.block, t.text, PAGETEXT_UNITS);
    int cmper = t.cmper, inci = -1;
    return fx_createother(TAG_PAGETEXT, cmper, inci, &t.record, sizeof t.record);
}

} // namespace

short StoreAttachedText(short recordBlock, EDTTextBlock2004& block, unsigned short* text, int units) {
    text[units - 1] = 0; // a text filling the whole array still ends inside it
    // A new block must not keep the raw-text number of a block loaded earlier into the same
    // structure.
    if (recordBlock == -1) block.rawText = -1;
    fx_puttextblock2004(recordBlock, block, text, TAG_RAWTEXT_BLOCK);
    return recordBlock;
}

short StoreAttachedText(short recordBlock, EDTTextBlock& block, char* text, int bytes) {
    text[bytes - 1] = 0;
    if (recordBlock == -1) block.rawText = -1;
    fx_puttextblock(recordBlock, block, text);
    return recordBlock;
}

bool fx_loadpagetext(short cmper, TPageUText& t, int inci) {
    if (!fx_loadother(TAG_PAGETEXT, cmper, inci, &t.record, sizeof t.record)) return false;
    t.cmper = cmper;
    fx_strncpy(t.text, fx_gettextblock2004_utf16(t.record.textBlock, false, &t.block), PAGETEXT_UNITS);
    t.text[PAGETEXT_UNITS - 1] = 0;
    return true;
}

bool fx_loadpagetext(short cmper, TPageText& t, int inci) {
    if (!fx_loadother(TAG_PAGETEXT, cmper, inci, &t.record, sizeof t.record)) return false;
    t.cmper = cmper;
    std::strncpy(t.text, fx_gettextblock(t.record.textBlock, false, &t.block), PAGETEXT_UNITS - 1);
    // strncpy adds no terminator when the source has PAGETEXT_UNITS - 1 or more characters, so the
    // last element is set here.
    t.text[PAGETEXT_UNITS - 1] = 0;
    return true;
}

bool fx_savepagetext(TPageUText& t, int inci) {
    return SavePage(t, inci);
}
bool fx_savepagetext(TPageText& t, int inci) {
    return SavePage(t, inci);
}
bool fx_createpagetext(TPageUText& t) {
    return CreatePage(t);
}
bool fx_createpagetext(TPageText& t) {
    return CreatePage(t);
}
