// The document's fonts by number. A document without font records of its own knows the standard
// fonts below; a font record ('otFN' {number, 0}, the name's UTF-16 units) adds or renames one.
// Names are matched exactly.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "pdk_records_textstyle.h"
#include "pdk_types.h"

namespace host::fonts {

constexpr EXTAG TAG_FONT_NAME = MAKETAG('o', 't', 'F', 'N');

// The name of a font number; empty when the document has no such font.
std::u16string FontName(int number);
// The number of a font name; 0 when the document has no such font.
int FontNumber(std::u16string_view name);
// The number of a font name, entering a name the document lacks in its font table under the
// lowest free number from 1 (journaled, so a run rolled back leaves no font behind); 0 for font 0,
// an empty name, a name longer than kLongestFontName units or a full table.
int FontNumberEntered(std::u16string_view name);
constexpr size_t kLongestFontName = 255;
// Adds or renames a font of the open document (journaled like every record).
void SetFontName(int number, std::u16string_view name);

// The units of the caret command at text[0] == '^' (at least 1; "^^" is 2), its font, size and
// effects applied to the style when one is given; 0 when the text is not at a caret.
size_t CaretCommandLength(const char16_t* text, ETextStyle* style);

} // namespace host::fonts
