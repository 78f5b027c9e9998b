// The companion library's small helpers on length-prefixed (Pascal) texts, memory moves and floor
// division.
#pragma once
#include "ansistring.h"

// out: a length byte min(strlen, 255), then that many bytes of text.
void c2p(unsigned char (&out)[256], const char* text);
// The length-prefixed text as an AnsiString.
AnsiString p2ansi(const unsigned char* text);
// 1-based position of the first c in a length-prefixed text, 0 when absent.
short PStrChr(const unsigned char* text, char c);
// Appends from to to (at most 255 characters in all); true when all of from fit.
bool PStrCat(unsigned char* to, unsigned char* from);
// memmove when n > 0.
void BlockMove(const void* from, void* to, long n);
// Floor division: quotient a / b rounded toward minus infinity (0 when b is 0), remainder a - q * b.
void UtilModDiv(short a, short b, short* remainder, short* quotient);
