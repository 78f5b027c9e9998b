// The companion library's texts: text blocks with their raw texts, staff names, caret-command
// stripping with capture of the font, size and effects, and measure numbers typed as text.
#pragma once
#include "pdk_records_text.h"

// The longest argument pHVX_StripCarets copies to one of its outputs; outputs hold this plus a zero.
constexpr int HVX_CARET_ARG_MAX = 63;

// The block's 8-bit text in arawtxt (empty when the block does not load), caret commands stripped
// when strip; the block is copied to out when given.
char* pHVX_GetTextBlock(short block, short strip, EDTTextBlock2004* out);
// Saves text as the block's raw text (a raw-text number of -1 creates one), then the block at
// {block, 0}, or a new block when block is -1; block receives the number. The host's result.
short pHVX_SetTextBlock(short& block, EDTTextBlock2004& record, char* text);
// The staff's full name, else its abbreviated name, carets stripped, in arawtxt; empty when the
// staff specification does not load.
char* pHVX_GetInstName(short staff);
// In place: "^^" becomes "^", other caret commands are removed (before the first visible character
// the arguments of font, size and efx go to the outputs given, at most HVX_CARET_ARG_MAX characters,
// not terminated), a line feed becomes a space and a carriage return is dropped.
void pHVX_StripCarets(char* text, char* font, char* size, char* efx);
// A measure number from a text: "#n" gives n, a text with ':' 0, otherwise the text's number.
int pHVX_StringToMeasure(const char* text);
