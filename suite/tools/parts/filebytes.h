// Reads a whole file into memory for the importers, which parse bytes and never touch files.
#pragma once
#include <cstdint>
#include <vector>

// False when the file is not a regular file, cannot be opened or read, or is larger than maxBytes.
bool ReadFileBytes(const char* path, std::vector<char>& out, int64_t maxBytes);
