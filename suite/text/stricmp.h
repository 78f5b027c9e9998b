// Small functions on zero-terminated 8-bit texts.
#pragma once
#include <cstddef>

// Compare after upper-casing a to z, bytes taken as signed values (so bytes 0x80 and above sort
// before ASCII); -1, 0 or 1. A null text counts as empty.
int stricmp(const char* a, const char* b);
int strnicmp(const char* a, const char* b, std::size_t n);

// Writes v in decimal with its zero (buf needs 12 bytes); returns the number of characters.
int num2str(int v, char* buf);
