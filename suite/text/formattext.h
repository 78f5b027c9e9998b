// printf-style formatting that always follows the C locale (the decimal point is '.', whatever the
// process locale says), into bounded buffers of 8-bit or UTF-16 text.
//
// Conversions: d i u o x X c s f F e E g G p %, with the flags - 0 + blank #, width and precision
// (also '*'), and the length modifiers hh h l ll q L j z t. Besides: "%S" takes a zero-terminated
// UTF-16 text, "%C" and "%lc" a code point, "%ls" a zero-terminated UTF-32 text. 8-bit arguments and
// results are in the system text encoding; a character without a form there is written as '?'.
// "%n" writes nothing (its argument is skipped); an unknown conversion is copied as it stands.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <string>

// Writes at most cap - 1 bytes and a zero (nothing when cap is 0); returns the bytes written.
int FormatText(char* dst, std::size_t cap, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
int VFormatText(char* dst, std::size_t cap, const char* fmt, va_list ap);

// The whole formatted text, however long.
std::string FormatString(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// UTF-16 format and result: at most cap - 1 units and a zero; returns the units written.
int VFormatText16(unsigned short* dst, std::size_t cap, const unsigned short* fmt, va_list ap);
