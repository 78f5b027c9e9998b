// Finding or making a text-expression definition for a UTF-16 text in a font (with its raw text
// and text block), putting such a text into a measure as a label, and finding or making a marking
// category by name. All in the current layouts.
#pragma once
#include <cstdint>

// The font-and-size word: font number in the low byte, point size in the high byte.

// The first definition (scanning from 1 to the first missing number) whose plain text has the
// text's length and then either has that playback word (byPlayback) or the text, font, size and
// effects (and word 2 = 30 when needWord2); 0 when none.
uint16_t FindTextExpression(const unsigned short* text, uint16_t fontSize, uint16_t efx, uint16_t playback,
                            bool byPlayback, bool needWord2);
// Line feeds are removed from the text and carriage returns become blanks (in place); then the
// found definition, or a new one in that font (taking its positioning from the category when
// useCategory). 0 when its raw text or block could not be made.
uint16_t CreateTextExpression(unsigned short* text, uint16_t fontSize, uint16_t efx, uint16_t playback,
                              bool byPlayback, bool needWord2, bool useCategory, uint16_t category);
// The font-and-size word of a text where the document has no default font: Times New Roman, 16 point.
uint16_t FallbackTextFont();
// The text, found by its playback word or made in the default expression font, assigned at the
// start of the measure on that staff only; true when it was.
bool AddLabel(unsigned short* text, int staff, int measure, uint16_t playback, bool flagged);
// The first category whose name contains one of the names, else a new one (a copy of the last
// category found) named with the first six characters of newName; 0 when none could be made.
int FindOrCreateMarkingCategory(const wchar_t* newName, const wchar_t* name1, const wchar_t* name2,
                                const wchar_t* name3, const wchar_t* name4);
