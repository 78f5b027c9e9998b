// The trash folder and the kit's call that moves a file into it.
#include "macos/trash.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "store/kitcalls.h"

namespace host::trash {
namespace {

// Moves a regular file into the trash by renaming it to the first free name there. The folder is
// worked out anew on each call: the one set here, else one from the environment, so setting an
// empty folder brings the environment back.
std::string& Set() {
    static std::string folder;
    return folder;
}

} // namespace

void SetFolder(std::string folder) {
    Set() = std::move(folder);
}

std::string Folder() {
    if (!Set().empty()) return Set();
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::string(data) + "/Trash/files";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/Trash/files";
    return {};
}

} // namespace host::trash

extern "C" fxresult MacFiles_MoveToTrash(const char* path, uint32_t) {
    HOST_KIT_CALL(MacFiles_MoveToTrash);
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!path || !*path || !fs::is_regular_file(path, ec)) return 0;
    const std::string folder = host::trash::Folder();
    if (folder.empty()) return 0;
    fs::create_directories(folder, ec);
    const fs::path from(path);
    fs::path to = fs::path(folder) / from.filename();
    // With "a.txt" taken this tries "a 2.txt", "a 3.txt" and so on up to "a 9999.txt".
    for (int n = 2; fs::exists(to, ec) && n < 10000; ++n)
        to = fs::path(folder) / (from.stem().string() + " " + std::to_string(n) + from.extension().string());
    // The loop can also end on a taken name, and a rename would replace that file.
    if (fs::exists(to, ec)) return 0;
    fs::rename(from, to, ec);
    return ec ? 0 : 1;
}

HOST_REQUIRE_KIT_CALLS(kFileCalls, PDK_CALLS_FILES)
