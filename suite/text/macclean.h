// Menu names and dialog labels as plain display text: accelerator marks ("&") removed, hints in
// parentheses turned into ": ..." and "/" into "-"; plus small text helpers of the same family.
#pragma once
#include <cstddef>

#include "ansistring.h"
#include "eu16string.h"

// The label as display text.
AnsiString MacClean(AnsiString label);
// The same for a zero-terminated text of code points; a "(" that is the first character ends the
// turning of parentheses.
eu16string MacClean(wchar_t const* label);
// The text with every "&" removed.
eu16string MacCleanAmpersands(wchar_t const* text);
// Copies src into dst without its "&": at most capacity - 1 source characters are examined, then a
// zero follows; with a capacity of 1 or less only the zero (none below 1).
void MacClean(char const* src, char* dst, int capacity);
void MacClean(wchar_t const* src, wchar_t* dst, int capacity);

// Cuts the text before the first separator off the front of text and returns it; the separator
// goes too. Without a separator the whole text is returned and text becomes empty.
AnsiString FirstWord(AnsiString& text, char separator);

// The text, or an empty text for null.
char const* MakeSureGoodCString(char const* text);

// Formats value with the printf format (C locale) into dst, at most capacity - 1 bytes and a zero;
// returns the first "." in the result, or null.
char* DoubleToCString(char* dst, std::size_t capacity, char const* format, double value);
// The same for a dst of at least kDoubleTextRoom bytes.
constexpr std::size_t kDoubleTextRoom = 64;
char* DoubleToCString(char* dst, char const* format, double value);
