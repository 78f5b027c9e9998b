// Caret commands in host texts (^font(...), ^size(...), ^efx(...), ^flat(), ^sharp() ...): stripped
// to the plain text that tools compare, measure or show, capturing the leading font, size and effects.
#pragma once

#include <cstddef>

#include "eu16string.h"

// Capture room, each with its zero: arguments longer than this are cut.
constexpr int kCaretFontRoom = 50, kCaretSizeRoom = 10, kCaretEfxRoom = 50;

// Effect flags found in an efx argument.
constexpr int kCaretBold = 1, kCaretItalic = 2, kCaretUnderline = 4;

// Captures of the UTF-16 form. Font and size keep their contents unless a call captures into them;
// the effect text and flags are cleared at the start of every call.
extern unsigned short ucaretfont[kCaretFontRoom];
extern unsigned short ucaretsize[kCaretSizeRoom];
extern unsigned short ucaretefx[kCaretEfxRoom];
extern int uicaretefx;

// Captures of the 8-bit form, alike.
extern char caretfont[kCaretFontRoom];
extern char caretsize[kCaretSizeRoom];
extern char caretefx[kCaretEfxRoom];
extern int icaretefx;

// Strip a zero-terminated text in place; the result is never longer than the input.
void txt_strip_carets(unsigned short* text);
void txt_strip_carets(char* text);
void txt_strip_carets(eu16string& text);
// The same pass, ended once a blank or hyphen follows visible text: the text is then cut after that
// unit, and what comes before it and the captures are as the whole pass leaves them. For a reader
// that wants the first word of a long text only. Gives the units it read: up to and with the
// break, or up to the terminator when there is none.
std::size_t txt_strip_carets_to_break(unsigned short* text);
