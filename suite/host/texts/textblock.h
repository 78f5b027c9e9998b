// Text blocks ('SOTX' {block, 0}): the record that names a raw text and says what kind of text it
// is, read and written together with its raw text in the old 48-byte and the 2004 26-byte layout.
#pragma once
#include "pdk_records_text.h"
#include "rawtext.h"

constexpr unsigned int TAG_TEXTBLOCK = MAKETAG('S', 'O', 'T', 'X');
// The record version of the 8-bit 2004-block putter's block call.
constexpr unsigned int FX_VERSION_TEXTBLOCK_2004 = 0x9000000;

// Getters: the block's text in a shared buffer (empty when the block or its raw text is missing),
// caret commands stripped when `strip`; the block is copied to `out` when given (zeros when the
// block does not load).
unsigned short* fx_gettextblock_utf16(short block, bool strip, EDTTextBlock* out);
char* fx_gettextblock(short block, bool strip, EDTTextBlock* out);
char* fx_gettextblock2004(short block, bool strip, EDTTextBlock2004* out);
unsigned short* fx_gettextblock2004_utf16(short block, bool strip, EDTTextBlock2004* out);

// Putters: store the text as the block's raw text (a raw-text number of -1 creates one and the new
// number lands in the block), then save the block, or create it when `block` is -1; `block`
// receives the number used. The result is the block's save or create.
bool fx_puttextblock(short& block, EDTTextBlock& tb, const char* text);
// A text type of 0 is first taken from the tag's last two characters.
bool fx_puttextblock2004(short& block, EDTTextBlock2004& tb, const char* text, unsigned int tag);
bool fx_puttextblock2004(short& block, EDTTextBlock2004& tb, const char* text);
bool fx_puttextblock2004(short& block, EDTTextBlock2004& tb, const unsigned short* text, unsigned int tag);
