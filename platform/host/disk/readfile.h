// Reading an input file whole. A directory is refused by name rather than read as an empty file.
#pragma once
#include <string>

namespace host::disk {

// The whole of `path` in `out`; false with "cannot open PATH: ...", "cannot read PATH: ..." or
// "cannot read PATH: it is a directory", `out` then unchanged.
bool ReadWholeFile(const std::string& path, std::string& out, std::string& error);
// False with "cannot read PATH: it is a directory" when `path` names one (or links to one), for a
// caller that opens the file itself.
bool NotADirectory(const std::string& path, std::string& error);

} // namespace host::disk
