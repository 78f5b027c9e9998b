// What the host text objects ask of the host, for the UTF-16 and the 8-bit form alike: raw texts
// read into new arrays, created and replaced, and the font of a run of caret commands.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "pdk_records_fonts.h"

// Frees `text` and reads raw text {number, 0} under tag into a new zero-terminated array (null when
// it does not load). The last host result.
int LoadRawTextArray(uint32_t tag, uint16_t number, unsigned int version, unsigned short*& text);
int LoadRawTextArray(uint32_t tag, uint16_t number, unsigned int version, char*& text);
// A new raw text holding `text` (the host chooses the number); its number, or 0.
int CreateRawTextArray(uint32_t tag, const unsigned short* text);
int CreateRawTextArray(uint32_t tag, const char* text);
// Saves `text` as raw text {number, 0}; the number, or 0.
int ReplaceRawTextArray(uint32_t tag, uint16_t number, const unsigned short* text);
int ReplaceRawTextArray(uint32_t tag, uint16_t number, const char* text);
// From the caret at text[at], hands each consecutive caret command to the host's parser and copies
// the style's font when a character that is no caret is reached; false when the parser refuses.
bool ParseFontCommands(const unsigned short* text, size_t at, unsigned short caret, EHostFont* out);
bool ParseFontCommands(const char* text, size_t at, char caret, EHostFont* out);

// The version word of the raw texts of each form, the room for a font name, and the host's name
// of a font number (empty when it has none).
constexpr unsigned int RawTextVersion(unsigned short) {
    return 0x19000000;
}
constexpr unsigned int RawTextVersion(char) {
    return 0x10000000;
}
constexpr size_t FontNameRoom(unsigned short) {
    return 512;
}
constexpr size_t FontNameRoom(char) {
    return 256;
}
std::basic_string<unsigned short> HostFontName(int font, unsigned short);
std::basic_string<char> HostFontName(int font, char);
