// The suite's localized strings from its own bundle, fetched through the kit by resource id.
// An id below 1000 stands for the same id plus 20000.
#pragma once
#include <cstdint>

#include "ansistring.h"
#include "tstringlist.h"

// Pairs of (decimal key text, string), created on first use and only ever added to.
extern TStringList* ResStrings;

// The kit's key for a resource id: (id mod 1000) + (id / 1000) * 65536000, whose halves give the
// key text "%d,%d". False for an id too large for a key (66000 and above).
bool ResourceKey(unsigned long id, uint32_t& key);

// The string, cached in ResStrings.
AnsiString GetResourceString(unsigned long id);
// The 8-bit string in a buffer of 1024 bytes, overwritten by the next call.
const char* GetResourceCString(unsigned long id);
// The UTF-16 string in a buffer of 1024 units, overwritten by the next call.
const unsigned short* GetResourceCString_UTF16(unsigned long id);
