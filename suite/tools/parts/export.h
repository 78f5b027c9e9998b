// Spreadsheet export: layer 1 of the selected staves as five delimited lines a staff (measure,
// position, pitch, MIDI pitch, duration), one cell per sounding entry or tie chain.
#pragma once
#include <cstdint>
#include <string>

// A number in thousandths of an EDU, cut to `decimals` digits and written with three, the decimal
// character in place of '.'.
std::string ExportNumber(int64_t thousandths, int decimals, char decimal);
// The cell as a spreadsheet reads it back: quoted, with '"' doubled, when it holds the separator,
// a '"', CR or LF.
std::string ExportCell(const std::string& text, char separator);
// Writes the bytes to the path through a file beside it that then replaces it; false, with the
// path untouched, when the path names something other than a regular file or the write fails.
bool SafeSave(const std::string& path, const std::string& bytes);
