#include "filebytes.h"

#include <filesystem>
#include <fstream>

bool ReadFileBytes(const char* path, std::vector<char>& out, int64_t maxBytes) {
    out.clear();
    if (!path || !*path) return false;
    // A directory, pipe or device is no file to import: opening a pipe alone could wait forever.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return false;
    const std::streamoff size = file.tellg();
    if (size < 0 || size > maxBytes) return false;
    out.resize(size_t(size));
    file.seekg(0);
    if (size > 0 && !file.read(out.data(), size)) {
        out.clear();
        return false;
    }
    return true;
}
