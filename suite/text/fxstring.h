// Functions on zero-terminated UTF-16 texts (arrays of 16-bit units ending with a zero unit);
// lengths and capacities are counted in units. A null text counts as empty where that is cheap.
#pragma once
#include <cstddef>

std::size_t fx_strlen(const unsigned short* s);
// Unbounded copy with the zero: the caller gives enough room.
unsigned short* fx_strcpy(unsigned short* dst, const unsigned short* src);
// Copies at most cap - 1 units and a zero (nothing when cap is 0).
unsigned short* fx_strcpy(unsigned short* dst, std::size_t cap, const unsigned short* src);
// Appends src at dst's zero, keeping the whole text within cap units with its zero.
unsigned short* fx_strcat(unsigned short* dst, std::size_t cap, const unsigned short* src);
// At most n units; zeros fill the rest of the n when src ends earlier; no zero added when n are used.
unsigned short* fx_strncpy(unsigned short* dst, const unsigned short* src, std::size_t n);
// The first unit c, or null; c = 0 finds the terminator.
const unsigned short* fx_strchr(const unsigned short* s, unsigned short c);
unsigned short* fx_strchr(unsigned short* s, unsigned short c);
// -1, 0 or 1, units compared unsigned.
int fx_strcmp(const unsigned short* a, const unsigned short* b);
int fx_strncmp(const unsigned short* a, const unsigned short* b, std::size_t n);
// The first occurrence of needle in hay, or null; an empty needle gives hay.
const unsigned short* fx_strstr(const unsigned short* hay, const unsigned short* needle);
unsigned short* fx_strstr(unsigned short* hay, const unsigned short* needle);
// printf-style formatting (see formattext.h): "%S" a UTF-16 text, "%s" an 8-bit text, "%c" an 8-bit
// character; at most cap - 1 units and a zero; returns the units written.
int fx_sprintf(unsigned short* dst, std::size_t cap, const unsigned short* fmt, ...);
