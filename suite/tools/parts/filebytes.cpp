// A whole file read into memory for the importers, and noted in the run's report.
#include "filebytes.h"

#include <filesystem>
#include <fstream>

#include "runreport.h"

namespace {

bool Read(const char* path, std::vector<char>& out, int64_t maxBytes) {
    out.clear();
    if (!path || !*path) return false;
    // Only a plain file: a directory reads as nothing and a pipe or device could block for ever.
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

} // namespace

bool ReadFileBytes(const char* path, std::vector<char>& out, int64_t maxBytes) {
    const bool read = Read(path, out, maxBytes);
    if (path) NoteFileUse(read ? TFileUse::Read : TFileUse::CouldNotRead, path);
    return read;
}
