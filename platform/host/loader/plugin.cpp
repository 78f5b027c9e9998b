// Opening, starting and shutting down a plug-in library.
#include "loader/plugin.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <link.h>
#include <sys/stat.h>

#include "people/dialogs.h"
#include "pdk_bundle.h"
#include "people/menus.h"

namespace host::loader {
namespace {

// A name field of the record, up to its terminator and never past its room.
std::u16string NameAt(const uint16_t* units, size_t room) {
    std::u16string out;
    for (size_t i = 0; i < room && units[i] != 0; ++i)
        out.push_back(char16_t(units[i]));
    return out;
}

template <typename Fn> bool Bind(void* library, const char* name, Fn& fn, std::string& missing) {
    fn = reinterpret_cast<Fn>(dlsym(library, name));
    if (!fn) missing += missing.empty() ? name : std::string(", ") + name;
    return fn != nullptr;
}

// A library of the same name already loaded from another file, or empty. Loading a second copy
// would bind its global symbols to the first one's, so that both copies' static constructors and
// destructors run over the same objects.
std::string LoadedCopyOf(const std::string& path) {
    struct Search {
        std::string name;
        struct stat file;
        std::string found;
    } search{std::filesystem::path(path).filename().string(), {}, {}};
    if (stat(path.c_str(), &search.file) != 0) return {};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            struct stat loaded {};
            if (!info->dlpi_name || std::filesystem::path(info->dlpi_name).filename() != s->name ||
                stat(info->dlpi_name, &loaded) != 0)
                return 0;
            if (loaded.st_dev == s->file.st_dev && loaded.st_ino == s->file.st_ino) return 0;
            s->found = info->dlpi_name;
            return 1;
        },
        &search);
    return search.found;
}

} // namespace

std::string PluginPath(const std::string& given, const std::string& fallback) {
    if (!given.empty()) return given;
    if (const char* env = std::getenv("MUVORA_PLUGIN"); env && *env) return env;
    const std::filesystem::path path(fallback);
    if (path.empty() || path.is_absolute()) return fallback;
    // Relative to the running program, so an installed or moved tree finds its own plug-in.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return fallback;
    return (program.parent_path() / path).lexically_normal().string();
}

std::string ResourcesFolder(const std::string& executable) {
    const std::string marker = "/Contents/MacOS/";
    const size_t at = executable.rfind(marker);
    if (at == std::string::npos) return {};
    return executable.substr(0, at) + "/Contents/Resources";
}

Plugin::~Plugin() {
    Close();
}

bool Plugin::Open(const std::string& path, std::string& error) {
    Close();
    if (const std::string copy = LoadedCopyOf(path); !copy.empty()) {
        error = "the plug-in " + path + " is refused: another copy of it is loaded already (" + copy + ")";
        return false;
    }
    dlerror();
    library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library_) {
        const char* why = dlerror();
        error = "cannot load the plug-in " + path + ": " + (why ? why : "unknown error");
        return false;
    }
    std::string missing;
    const char* const* n = pdk::kEntryPointNames;
    Bind(library_, n[0], version_, missing);
    Bind(library_, n[1], init_, missing);
    Bind(library_, n[2], enumerate_, missing);
    Bind(library_, n[3], enumerateUTF16_, missing);
    Bind(library_, n[4], menuStatus_, missing);
    Bind(library_, n[5], invoke_, missing);
    Bind(library_, n[6], terminate_, missing);
    if (!missing.empty()) {
        error = "the plug-in " + path + " is refused: it lacks the entry point(s) " + missing;
        Close();
        return false;
    }
    // A plug-in with a bundle main is told to bind itself to the host now; one without binds on use.
    if (auto bundleMain = reinterpret_cast<FXBundleMainFn>(dlsym(library_, FX_BUNDLE_MAIN_SYMBOL)))
        bundled_ = bundleMain(1, 1) != 0;
    // Its dialogs come from its own bundle.
    dialogs::SetPluginResourceFolder(ResourcesFolder(path));
    return true;
}

bool Plugin::Start(OpaqueCocoaWindow* window, std::string& error, uint32_t version) {
    if (!library_) {
        error = "no plug-in is open";
        return false;
    }
    if (started_) return true;
    window_ = window;
    version_(version);
    uint32_t ok = 0;
    if (init_(window, &ok) == 0 || ok == 0) {
        error = "the plug-in did not start";
        return false;
    }
    started_ = true;
    commands_.clear();
    void* pluginMenu = menus::PluginMenu();
    for (int index = 0; index < kMaxCommands; ++index) {
        FXEnumRecord record{};
        uint16_t units[sizeof(FXEnumRecord) / 2] = {};
        if (enumerateUTF16_(window, int16_t(index), units) == 0) break;
        std::memcpy(&record, units, sizeof record);
        Command c;
        c.index = index;
        c.name = NameAt(units, 128);
        c.shortName = NameAt(units + 128, 128);
        c.hostFlag = record.hostFlag;
        commands_.push_back(c);
        if (pluginMenu) {
            menus::Action action;
            action.kind = menus::Action::Plugin;
            action.index = index;
            menus::AddItem(pluginMenu, c.name, action);
        }
    }
    return true;
}

int16_t Plugin::MenuStatus(int index) const {
    return started_ ? menuStatus_(int16_t(index)) : 0;
}

int16_t Plugin::Invoke(int index, const EREGION* selection, const EREGION& document) {
    if (!started_ || index < 0 || index > INT16_MAX) return 0;
    // The plug-in may write to the regions it is given; it gets copies.
    EREGION sel = selection ? *selection : EREGION{};
    EREGION doc = document;
    return invoke_(window_, int16_t(index), selection ? &sel : nullptr, &doc);
}

void Plugin::Terminate() {
    if (!started_) return;
    started_ = false;
    terminate_(window_);
}

void Plugin::Close() {
    Terminate();
    // No dialog may outlive the code of its procedure.
    if (library_) dialogs::CloseAll();
    if (library_) dialogs::SetPluginResourceFolder({});
    if (library_) dlclose(library_);
    library_ = nullptr;
    version_ = nullptr;
    init_ = nullptr;
    enumerate_ = nullptr;
    enumerateUTF16_ = nullptr;
    menuStatus_ = nullptr;
    invoke_ = nullptr;
    terminate_ = nullptr;
}

} // namespace host::loader
