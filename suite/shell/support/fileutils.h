// File utilities of the shell: file names as the platform hands them over, the trash, and
// length-prefixed texts.
#pragma once
#include <cstdint>

// A UTF-16 file name of up to 255 code units, as the platform's file calls give it.
struct HFSUniStr255 {
    uint16_t length;
    uint16_t unicode[255];
};

// The name as a new zero-terminated UTF-8 text (release with delete[]), null when it does not
// convert (a broken surrogate pair).
char* Utf8Encode(HFSUniStr255 const& name);
// Moves the file into the user's trash; true on success.
bool MoveToTrash(char* path);
// Deletes the file at once; true on success.
bool DeleteImmediately(char* path);
// Whether the file can be opened for reading.
bool FileExists(char const* path);
// Copies a length-prefixed text (length byte 0 to 255) and terminates it; dst has room for 256.
void p2c(char* dst, unsigned char const* pascalText);
