// Page texts with their text blocks, in UTF-16.
#include "pagetextu.h"

#include "fxgeneric.h"
#include "rawtext.h"
#include "textblock.h"

bool fx_loadpagetext(short page, TPageTextU& t, int inci) {
    if (!fx_loadother(TAG_PAGETEXT, page, inci, &t.record, sizeof t.record)) return false;
    t.page = page;
    const short block = t.record.textBlock;
    t.text = eu16string(fx_gettextblock2004_utf16(block, false, &t.block));
    return true;
}

bool fx_savepagetext(TPageTextU t) {
    // Both numbers start at -1 so that a new block and raw text are made instead of reusing the
    // loaded ones. The block comes first because the page text record must carry its number.
    short block = -1;
    t.block.rawText = -1;
    if (!fx_puttextblock2004(block, t.block, t.text.c_str(), TAG_RAWTEXT_BLOCK)) return false;
    t.record.textBlock = block;
    int page = t.page, inci = -1;
    return fx_createother(TAG_PAGETEXT, page, inci, &t.record, sizeof t.record);
}
