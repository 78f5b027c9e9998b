// The host utility library's texts: raw texts loaded into buffers of their own size, text blocks
// made from a plain text, caret tags stripped, staff names, and the old-style text expressions.
#pragma once
#include "pdk_records_fonts.h"
#include "pdk_types.h"

// The record version of the 8-bit raw-text calls.
constexpr unsigned int FX_VERSION_RAWTEXT_8BIT = 0x10000000;
// The record version of the old text-expression definitions.
constexpr unsigned int FX_VERSION_TEXTEXPRESSION_OLD = 0x8000000;

// Raw text 'txbl' {number, 0} in a buffer of its own, terminated; null on any failure. Release
// either with FXUtilFreeRawText.
unsigned short* FXUtilLoadRawTextUTF16(short number);
char* FXUtilLoadRawText(short number);
void FXUtilFreeRawText(void* text);

// A new raw text and a new 2004 text block naming it, both numbered by the host; the block's
// number, or -1 when either could not be created.
short FXUtilCreateTextBlock(const char* text);

// Removes every caret command with an argument ("^font(Times)") in place; in the UTF-16 form a
// flat command becomes the letter b.
void FXUtilStripTextTags(unsigned short* text);
void FXUtilStripTextTags(char* text);

// The staff's full name, or its abbreviated name when the full one gives no text, tags stripped,
// copied into out (cut to size - 1 units and terminated). The name's length; 0 when the staff
// specification or both texts are missing.
int FXUtilGetStaffName(short staff, short unused, unsigned short* out, int size);
int FXUtilGetStaffName(short staff, short unused, char* out, int size);

// Old-style text-expression definitions ('SODT' at the old record version): font word, effects,
// eight zero bytes, then the text with its zero.
constexpr int OLD_TEXTEXPRESSION_HEAD = 12;
// The new definition's number (chosen by the host), 0 on failure. A null font gives font 0.
short FXUtilCreateTextExpression(const char* text, const EHostFont* font);
// The first definition holding exactly the text (and, when a font is given, its font word and
// effects); 0 when none does.
short FXUtilFindTextExpression(const char* text, const EHostFont* font);
// Whether the definition at key, loaded into buffer (size bytes), matches as above.
bool TestTextExpression(const char* text, const EHostFont* font, const EDataID& key, char* buffer,
                        int size);
