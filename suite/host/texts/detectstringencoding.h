// Whether an 8-bit text looks like a Japanese system's text rather than Western UTF-8, and the
// reading of a decimal number written with a comma or a point.
#pragma once
#include "ansistring.h"

// Set by the first detection and never cleared.
extern bool IsJapaneseVersion;

// True (and sets IsJapaneseVersion) at the first byte of 128 or more that no Western letter of
// the usual accented set uses in UTF-8, or at any byte of 128 or more once IsJapaneseVersion is
// set; false for a null text or at its end.
bool DetectStringEncoding(const char* text);
bool DetectStringEncoding(AnsiString text);

// The first ',' becomes '.' in place, then the number is read in the C locale; `def` when no
// number begins the text (after blanks) or the text is null.
double CStringToFloat(char* text, double def);
