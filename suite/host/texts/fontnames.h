// The 8-bit forms of the host's font-name lookups, over its UTF-16 calls.
#pragma once

// The font number of an 8-bit name in the system text encoding; 0 when the host has no such font.
short FX_FontNameToNum(const char (*name)[256]);
// The font's name in Mac OS Roman; false, leaving `name` alone, when the host has no name for the
// font or the name has 256 or more characters; a character without a Mac OS Roman form is a "?".
bool FX_FontNumToName(short font, char (*name)[256]);
