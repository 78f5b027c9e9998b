// The text object over a text block and its raw text, written once for both character forms:
// CUTextObject (UTF-16) and CTextObject (8-bit, the system text encoding) are its two forms.
#pragma once
#include <cstdint>

#include "cedata.h"
#include "pdk_records_fonts.h"

template <class Ch> class TTextObjectOf : public CEData {
  public:
    // A 26-byte text-block buffer ('SOTX') whose raw text is under 'txbl'; no text yet.
    TTextObjectOf();
    ~TTextObjectOf() override;

    // The next text block and its raw text.
    int Next() override;
    // A new raw text holding the text; its number, or 0. The object's own number stays.
    int Create() override;
    // The text block and then its raw text; the last host result.
    int Load(short block, unsigned int version) override;
    // The font of the (index + 1)-th font command: the style the host's parser makes of the run of
    // caret commands there. False when there is none.
    virtual bool GetFontInfo(EHostFont* out, short index);

    // The block at the current version word, its raw text at the form's.
    int LoadTextObject(short block);
    // Saves the text as the raw text of the object's number; that number, or 0.
    int Replace();
    // New arrays the caller deletes[] (null when there is no text).
    Ch* GetRawText() const;
    Ch* GetPlainText() const;
    Ch* GetTextNoFontInfo() const;
    bool SetText(const Ch* text);
    // Only for index 0: the text becomes "^font(name)^size(n)^nfx(n)" followed by the text without
    // its font commands; the name is the host's for the font number when none is given.
    bool SetFontInfo(const EHostFont* font, short index, const Ch* name = nullptr);
    // Just after the first caret + token + open character in text, or null.
    const Ch* FindToken(const Ch* token, const Ch* text) const;

    Ch caret = '^';
    Ch open = '(';
    Ch close = ')';
    Ch* text = nullptr; // owned, zero-terminated; null when none
    uint32_t rawTag;
    uint16_t rawNumber = 0;

  protected:
    // The raw text of the number in the block buffer.
    int ReadBlockText(unsigned int version);
};

extern template class TTextObjectOf<unsigned short>;
extern template class TTextObjectOf<char>;
