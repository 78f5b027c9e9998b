// Label and letter conversions of the dialogs: accelerator marks out of labels, and the German
// letters between the Latin-1 and MacRoman 8-bit encodings.
#pragma once
#include "ansistring.h"
#include "eu16string.h"

// The label without "&" marks; a backspace (code 8) removes itself and the next 99 characters;
// with cutAtTab the text ends before its first tab.
AnsiString clean(AnsiString text, bool cutAtTab);
eu16string clean(eu16string text, bool cutAtTab);

// In place, Latin-1 to MacRoman (Ä Ö Ü ß ä è ö ù ü) and MacRoman to Latin-1 (the same but è, ù).
char* toMac(char* text);
char* toWin(char* text);
// A converted copy of at most the first 999 bytes in one static buffer (valid until the next call);
// null for null.
char* toMacRO(const char* text);
