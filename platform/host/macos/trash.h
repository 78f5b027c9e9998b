// The user's trash, where files the suite throws away go: a folder (the freedesktop trash,
// $XDG_DATA_HOME/Trash/files or ~/.local/share/Trash/files, unless a test names another). A file
// whose name is taken there gets " 2", " 3"... before its extension.
#pragma once
#include <string>

namespace host::trash {

void SetFolder(std::string folder);
std::string Folder();

} // namespace host::trash
