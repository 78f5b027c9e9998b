// A staff's full or abbreviated name, carets stripped, from the text blocks its staff
// specification ('SOIS' {staff, 0}) names; the other name stands in when the first is empty.
#pragma once

// UTF-16 in urawtxt, through 2004 text blocks.
unsigned short* fx_getinstname_utf16(short staff);
unsigned short* fx_getabbrevinstname_utf16(short staff);
// Mac OS Roman in arawtxt, through old text blocks.
char* fx_getinstname(short staff);
char* fx_getabbrevinstname(short staff);
