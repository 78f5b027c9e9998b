// Expression texts.
#include "cexpressiontext.h"

#include "fxcalls.h"
#include "fxgeneric.h"
#include "rawtext.h"
#include "textobjecthost.h"

// The document's default font of text expressions ('pfdf').
constexpr int kExpressionFont = 15;

CExpressionText::CExpressionText() {
    tag = TAG_RAWTEXT_EXPRESSION;
    rawTag = TAG_RAWTEXT_EXPRESSION;
}

int CExpressionText::Load(short id, unsigned int version) {
    rawNumber = uint16_t(id);
    return LoadRawTextArray(rawTag, rawNumber, version, text);
}

int CExpressionText::Next() {
    int32_t sz = 0;
    if (!FX_NextEData(rawTag, &key, nullptr, &sz, FX_VERSION)) return 0;
    return Load(short(key.other.cmper), FX_VERSION);
}

bool CExpressionText::GetFontInfo(EHostFont* out, short index) {
    if (CUTextObject::GetFontInfo(out, index)) return true;
    if (index != 0 || !out) return false;
    // A document without the record has no font to give.
    return fx_loadglobal(TAG_DEFAULT_FONT, kExpressionFont, out, sizeof *out);
}
