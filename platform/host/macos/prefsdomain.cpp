// Preferences domains: memory or one JSON file per domain ({"key": "hex bytes", ...}).
#include "prefsdomain.h"

#include "disk/atomicsave.h"
#include "disk/readfile.h"
#include "pdk_calls.h"
#include "store/recordlayout.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#define PREFS_DECLARE(name, result, params) extern "C" result name params;
PDK_CALLS_MACOS(PREFS_DECLARE)
#undef PREFS_DECLARE

namespace host::prefs {
namespace {

namespace fs = std::filesystem;

struct Backend {
    bool chosen = false;
    bool memory = false;
    bool keepWrites = false; // a folder's writes stay in `domains`
    std::string folder;
    std::map<std::string, Dictionary> domains; // the memory backend's contents, or a folder's kept writes
    int holds = 0;                             // Hold calls not yet released
    int heldFd = -1;                           // the folder locked while holds > 0; -1 when unlocked
    std::set<std::string> told;                // the files whose damage the user was told of
};

NoticeSink gSink = nullptr;

void Tell(const std::string& notice) {
    if (gSink) gSink(notice);
}

Backend& backend() {
    static Backend b;
    if (!b.chosen) {
        b.chosen = true;
        b.folder = DefaultFolder();
    }
    return b;
}

fs::path fileOf(const std::string& folder, const std::string& domain) {
    return fs::path(folder) / (domain + ".json");
}

enum class FileState { Missing, Read, Corrupt, Unreadable };

// A domain's file read into `out`; `error` says why one could not be read.
FileState readFile(const fs::path& file, Dictionary& out, std::string& error) {
    std::string text;
    if (!disk::ReadWholeFile(file.string(), text, error)) {
        // No such file, or no folder for one: nothing saved yet.
        struct stat st;
        return stat(file.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR) ? FileState::Missing
                                                                                     : FileState::Unreadable;
    }
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return FileState::Corrupt;
    for (auto& [key, value] : j.items()) {
        if (!value.is_string() || !ValidKey(key)) return FileState::Corrupt;
        Bytes bytes;
        if (!ParseHex(value.get<std::string>(), bytes)) return FileState::Corrupt;
        out[key] = std::move(bytes);
    }
    return FileState::Read;
}

// readFile, telling the user (once per file) of one whose values are not used.
FileState readTelling(Backend& b, const fs::path& file, Dictionary& out, std::string& error) {
    const FileState state = readFile(file, out, error);
    if (state == FileState::Corrupt) error = "the preferences file " + file.string() + " is damaged";
    if ((state == FileState::Corrupt || state == FileState::Unreadable) &&
        b.told.insert(file.string()).second)
        Tell(error + "; the defaults are used");
    return state;
}

// Keeps a damaged file for a person to look at under the first of FILE.corrupt, FILE.corrupt-2, ...
// that no file has: what an earlier damage left there stays. It is given that second name, in one
// step, and stays under its own until the fresh file replaces it, which so keeps its owner, mode,
// ACL and attributes (where the file system gives no file a second name, it is renamed). One set
// aside already, whose fresh file could not be saved, keeps the name it has. False with the reason.
bool setAside(const fs::path& file, std::string& error) {
    struct stat damaged {};
    const bool known = stat(file.c_str(), &damaged) == 0;
    for (int n = 1; n <= 10000; ++n) {
        const std::string aside = file.string() + ".corrupt" + (n == 1 ? "" : "-" + std::to_string(n));
        // A link to the file at the end of FILE's symbolic links, which the fresh file replaces.
        bool kept = linkat(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), AT_SYMLINK_FOLLOW) == 0;
        int why = kept ? 0 : errno;
        if (why != 0 && why != EEXIST) {
            kept = disk::RenameWithoutReplacing(file.string(), aside);
            why = kept ? 0 : errno;
        }
        struct stat there {};
        if (why == EEXIST && known && lstat(aside.c_str(), &there) == 0)
            kept = there.st_dev == damaged.st_dev && there.st_ino == damaged.st_ino;
        if (kept) {
            Tell("the damaged preferences file " + file.string() + " was set aside as " + aside);
            return true;
        }
        if (why != EEXIST) {
            error = "the damaged preferences file " + file.string() +
                    " could not be set aside: " + std::strerror(why);
            return false;
        }
    }
    error = "the damaged preferences file " + file.string() + " could not be set aside: every name is taken";
    return false;
}

bool writeFile(const fs::path& file, const Dictionary& values, std::string& error) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        error = "cannot save " + file.string() + ": its folder " + file.parent_path().string() +
                " cannot be made: " + ec.message();
        return false;
    }
    nlohmann::json j = nlohmann::json::object();
    for (auto& [key, bytes] : values)
        j[key] = HexText(bytes);
    return disk::SaveFileAtomically(file.string(), j.dump(1) + "\n", error, disk::Replacing::HostsFile);
}

// A write that failed, told: what it would have saved is not there for the next run.
bool notSaved(const std::string& error) {
    Tell("the options were not saved: " + error);
    return false;
}

void unlock(Backend& b) {
    if (b.heldFd >= 0) close(b.heldFd);
    b.heldFd = -1;
    b.holds = 0;
}

// Set and SetDomain as one step against other runs: held from before the read to after the write.
struct Held {
    bool held;
    explicit Held(const std::string& domain) : held(Hold(domain)) {}
    ~Held() {
        if (held) Release();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
};

} // namespace

bool Hold(const std::string& domain) {
    if (!ValidDomainName(domain)) return false;
    Backend& b = backend();
    if (b.holds++ > 0 || b.memory || b.keepWrites) return true;
    std::error_code ec;
    fs::create_directories(b.folder, ec);
    const int fd = open(b.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true; // the write that follows fails and says so
    int locked;
    while ((locked = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        close(fd); // a file system without such locks: unheld
        return true;
    }
    b.heldFd = fd;
    return true;
}

void Release() {
    Backend& b = backend();
    if (b.holds > 0 && --b.holds == 0) unlock(b);
}

void SetNoticeSink(NoticeSink sink) {
    gSink = sink;
}

void UseMemory() {
    Backend& b = backend();
    unlock(b);
    b.told.clear();
    b.memory = true;
    b.keepWrites = false;
    b.folder.clear();
    b.domains.clear();
}

void UseFolder(const std::string& folder) {
    Backend& b = backend();
    unlock(b);
    b.told.clear();
    b.memory = false;
    b.keepWrites = false;
    b.folder = folder;
    b.domains.clear();
}

void KeepWritesInMemory() {
    backend().keepWrites = true;
}

std::string DefaultFolder() {
    if (const char* dir = std::getenv("MUVORA_PREFS_DIR"); dir && *dir) return dir;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "muvora").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".config" / "muvora").string();
    return (fs::path(".config") / "muvora").string();
}

std::string Folder() {
    return backend().memory ? std::string() : backend().folder;
}

bool ValidDomainName(std::string_view name) {
    if (name.empty() || name.size() > 200 || name.front() == '.') return false;
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
    return name.find("..") == std::string_view::npos;
}

bool ValidKey(std::string_view key) {
    return !key.empty() && key.find('\0') == std::string_view::npos;
}

std::optional<Dictionary> Domain(const std::string& domain) {
    if (!ValidDomainName(domain)) return std::nullopt;
    Backend& b = backend();
    if (auto it = b.domains.find(domain); it != b.domains.end()) return it->second;
    if (b.memory) return std::nullopt;
    Dictionary values;
    std::string error;
    if (readTelling(b, fileOf(b.folder, domain), values, error) != FileState::Read) return std::nullopt;
    return values;
}

std::optional<Bytes> Copy(const std::string& domain, const std::string& key) {
    auto values = Domain(domain);
    if (!values) return std::nullopt;
    auto it = values->find(key);
    if (it == values->end()) return std::nullopt;
    return it->second;
}

bool SetDomain(const std::string& domain, const Dictionary& values) {
    if (!ValidDomainName(domain)) return false;
    for (auto& [key, bytes] : values)
        if (!ValidKey(key)) return false;
    Backend& b = backend();
    if (b.memory || b.keepWrites) {
        b.domains[domain] = values;
        return true;
    }
    const Held held(domain);
    std::string error;
    return writeFile(fileOf(b.folder, domain), values, error) || notSaved(error);
}

bool Set(const std::string& domain, const std::string& key, const Bytes& value) {
    if (!ValidDomainName(domain) || !ValidKey(key)) return false;
    Backend& b = backend();
    // What is there now, read under the hold, is what the value goes into: another run's keys stay.
    const Held held(domain);
    Dictionary values;
    if (auto it = b.domains.find(domain); it != b.domains.end()) {
        values = it->second;
    } else if (!b.memory) {
        const fs::path file = fileOf(b.folder, domain);
        std::string error;
        switch (readTelling(b, file, values, error)) {
        case FileState::Missing:
            break;
        case FileState::Read:
            if (auto same = values.find(key); same != values.end() && same->second == value) return true;
            break;
        case FileState::Unreadable: // what it holds may be sound: it is not written over
            if (!b.keepWrites) return notSaved(error);
            break;
        case FileState::Corrupt:
            // Kept for a person to look at; the domain starts afresh.
            values.clear();
            if (!b.keepWrites && !setAside(file, error)) return notSaved(error);
            break;
        }
    }
    values[key] = value;
    return SetDomain(domain, values);
}

} // namespace host::prefs

extern "C" fxresult MacPrefs_Copy(const char* domain, const char* key, void* buffer, int32_t* size,
                                  uint32_t) {
    if (!domain || !key || !size) return 0;
    auto value = host::prefs::Copy(domain, key);
    if (!value) return 0;
    int32_t room = *size;
    if (buffer && room > 0) {
        size_t n = std::min(size_t(room), value->size());
        std::copy_n(value->begin(), n, static_cast<uint8_t*>(buffer));
    }
    *size = int32_t(std::min<size_t>(value->size(), INT32_MAX));
    return 1;
}

extern "C" fxresult MacPrefs_Set(const char* domain, const char* key, const void* bytes, int32_t size,
                                 uint32_t) {
    if (!domain || !key || size < 0 || (!bytes && size > 0)) return 0;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    return host::prefs::Set(domain, key, host::prefs::Bytes(p, p + size)) ? 1 : 0;
}

extern "C" fxresult MacPrefs_Hold(const char* domain, uint32_t) {
    return domain && host::prefs::Hold(domain) ? 1 : 0;
}

extern "C" fxresult MacPrefs_Release(const char* domain, uint32_t) {
    if (!domain || !host::prefs::ValidDomainName(domain)) return 0;
    host::prefs::Release();
    return 1;
}
