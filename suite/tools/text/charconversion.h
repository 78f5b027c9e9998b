// Character set conversion (tool 30): characters replaced one for one by two parallel byte lists
// (by default the Windows-1252 codes of accented letters and signs and the Mac OS Roman codes of the
// same characters) in every lyric, text block and expression text that is not set in a music font.
#pragma once
#include <string>
#include <vector>

#include "ansistring.h"

// The lists without their identity pairs (a pair whose two characters are equal).
void DropIdentityPairs(std::string& from, std::string& to);
// Converts a UTF-16 text in place: a unit whose Mac OS Roman byte stands at position p of `from`
// (the first position) becomes to[p] read as Mac OS Roman; all else stays. Unless noFontCheck, texts
// without a font command, in the document's music font or in a font of `musicFonts` stay whole.
bool ConvertString(std::vector<unsigned short>& text, const std::string& from, const std::string& to,
                   bool noFontCheck, const std::vector<AnsiString>& musicFonts);
