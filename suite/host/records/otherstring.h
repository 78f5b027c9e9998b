// Strings kept in records: 8-bit strings as arrays of bytes in 12-byte records, UTF-16 strings in
// one record with their terminator.
#pragma once

// The bytes without the zero, the last record zero-padded; false for a null text or one longer
// than a run of records can hold (32767 bytes).
bool fx_saveotherstring(unsigned int tag, int cmper, int inci, const char* text);
// A malloc'ed, terminated copy in text (the caller frees it); null on failure. No record at all
// gives an empty string and true.
bool fx_loadotherstring(unsigned int tag, int cmper, int inci, char*& text);
// One record of (length + 1) * 2 bytes; false for a null text.
bool fx_saveotherstring_UTF16(unsigned int tag, int cmper, int inci, const unsigned short* text);
// A new[]'ed, terminated copy in text (the caller deletes it); null on failure.
bool fx_loadotherstring_UTF16(unsigned int tag, int cmper, int inci, unsigned short*& text);
