// Text objects of both forms.
#include "textobjectof.h"

#include <cstring>

#include "fxcalls.h"
#include "rawtext.h"
#include "textblock.h"
#include "textobjecthost.h"
#include "textobjecttext.h"

// The trailing () zero-fills the buffer, so a fresh object reads raw text number 0 instead of
// whatever was in memory.
template <class Ch> TTextObjectOf<Ch>::TTextObjectOf() : rawTag(TAG_RAWTEXT_BLOCK) {
    tag = TAG_TEXTBLOCK;
    size = sizeof(EDTTextBlock2004);
    data.reset(new uint8_t[size]());
}

template <class Ch> TTextObjectOf<Ch>::~TTextObjectOf() {
    delete[] text;
}

// The raw text number is the first two bytes of the block buffer, so the block must be loaded
// before this runs. Callers free text and set it to null first, so no old array is lost when the
// load fills it.
template <class Ch> int TTextObjectOf<Ch>::ReadBlockText(unsigned int version) {
    int16_t number = 0;
    std::memcpy(&number, data.get(), sizeof number);
    rawNumber = uint16_t(number);
    return LoadRawTextArray(rawTag, rawNumber, version, text);
}

template <class Ch> int TTextObjectOf<Ch>::Load(short block, unsigned int version) {
    const int r = CEData::Load(block, version);
    // The old text goes even when the block failed to load, so text from the previous block is
    // never left beside a failed result.
    delete[] text;
    text = nullptr;
    return r ? ReadBlockText(version) : r;
}

template <class Ch> int TTextObjectOf<Ch>::LoadTextObject(short block) {
    const int r = CEData::Load(block, FX_VERSION);
    delete[] text;
    text = nullptr;
    return r ? ReadBlockText(RawTextVersion(Ch())) : r;
}

template <class Ch> int TTextObjectOf<Ch>::Next() {
    delete[] text;
    text = nullptr;
    const int r = CEData::Next();
    return r ? ReadBlockText(RawTextVersion(Ch())) : r;
}

template <class Ch> int TTextObjectOf<Ch>::Create() {
    return CreateRawTextArray(rawTag, text);
}

template <class Ch> int TTextObjectOf<Ch>::Replace() {
    return ReplaceRawTextArray(rawTag, rawNumber, text);
}

template <class Ch> Ch* TTextObjectOf<Ch>::GetRawText() const {
    return NewTextCopy(text);
}

template <class Ch> bool TTextObjectOf<Ch>::SetText(const Ch* t) {
    // The copy is made before the old array is freed, so t may point into text itself, as a result
    // of FindToken can.
    Ch* copy = NewTextCopy(t);
    delete[] text;
    text = copy;
    return true;
}

template <class Ch> Ch* TTextObjectOf<Ch>::GetPlainText() const {
    // PlainTextOf turns null into an empty string; without this check a caller could not tell "no
    // text" from an empty one.
    if (!text) return nullptr;
    return NewTextCopy(PlainTextOf(text, caret, open, close));
}

template <class Ch> Ch* TTextObjectOf<Ch>::GetTextNoFontInfo() const {
    if (!text) return nullptr;
    return NewTextCopy(WithoutFontCommandsOf(text, caret, open, close));
}

template <class Ch> bool TTextObjectOf<Ch>::GetFontInfo(EHostFont* out, short index) {
    const size_t at = FontCommandPlace(text, caret, index);
    if (at == TextOf<Ch>::npos) return false;
    return ParseFontCommands(text, at, caret, out);
}

template <class Ch>
bool TTextObjectOf<Ch>::SetFontInfo(const EHostFont* font, short index, const Ch* name) {
    if (index != 0 || !font) return false;
    TextOf<Ch> fontName;
    if (name)
        fontName = TextOf<Ch>(name).substr(0, FontNameRoom(Ch()) - 1);
    else
        fontName = HostFontName(font->font, Ch());
    // Built while text is still alive, because the right side reads it. With the name Times, size
    // 14 and effects 1, "^font(Arial)^size(12)Hi" becomes "^font(Times)^size(14)^nfx(1)Hi". Only
    // the low byte of the effects is written.
    const TextOf<Ch> newText = FontCommandOf(fontName, font->size, font->effects & 0xFF) +
                               WithoutFontCommandsOf(text, caret, open, close);
    delete[] text;
    text = NewTextCopy(newText);
    return true;
}

// The result points into t, not into a copy, and is valid only as long as t is.
template <class Ch> const Ch* TTextObjectOf<Ch>::FindToken(const Ch* token, const Ch* t) const {
    return AfterToken(token, t, caret, open);
}

// The member definitions are in this source file, so another character type needs its own
// instantiation here.
template class TTextObjectOf<unsigned short>;
template class TTextObjectOf<char>;
