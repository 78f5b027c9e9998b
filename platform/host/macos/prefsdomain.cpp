// Preferences domains: memory or one JSON file per domain ({"key": "hex bytes", ...}).
#include "prefsdomain.h"

#include "pdk_calls.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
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
    std::string folder;
    std::map<std::string, Dictionary> domains; // the memory backend's contents
};

Backend& backend() {
    static Backend b;
    if (!b.chosen) {
        b.chosen = true;
        b.folder = DefaultFolder();
    }
    return b;
}

std::string hex(const Bytes& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    s.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Bytes> unhex(const std::string& s) {
    if (s.size() % 2) return std::nullopt;
    Bytes out;
    out.reserve(s.size() / 2);
    for (size_t i = 0; i < s.size(); i += 2) {
        int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(uint8_t(hi * 16 + lo));
    }
    return out;
}

fs::path fileOf(const std::string& folder, const std::string& domain) {
    return fs::path(folder) / (domain + ".json");
}

enum class FileState { Missing, Read, Corrupt };

FileState readFile(const fs::path& file, Dictionary& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return FileState::Missing;
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return FileState::Corrupt;
    for (auto& [key, value] : j.items()) {
        if (!value.is_string() || !ValidKey(key)) return FileState::Corrupt;
        auto bytes = unhex(value.get<std::string>());
        if (!bytes) return FileState::Corrupt;
        out[key] = std::move(*bytes);
    }
    return FileState::Read;
}

bool writeFile(const fs::path& file, const Dictionary& values) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) return false;
    nlohmann::json j = nlohmann::json::object();
    for (auto& [key, bytes] : values)
        j[key] = hex(bytes);
    // A temporary file beside the target, then a rename: a reader never sees half a domain.
    fs::path tmp = file;
    tmp += ".tmp." + std::to_string(getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << j.dump(1) << '\n';
        out.flush();
        if (!out) {
            out.close();
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, file, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

} // namespace

void UseMemory() {
    Backend& b = backend();
    b.memory = true;
    b.folder.clear();
    b.domains.clear();
}

void UseFolder(const std::string& folder) {
    Backend& b = backend();
    b.memory = false;
    b.folder = folder;
    b.domains.clear();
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
    if (b.memory) {
        auto it = b.domains.find(domain);
        if (it == b.domains.end()) return std::nullopt;
        return it->second;
    }
    Dictionary values;
    if (readFile(fileOf(b.folder, domain), values) != FileState::Read) return std::nullopt;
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
    if (b.memory) {
        b.domains[domain] = values;
        return true;
    }
    return writeFile(fileOf(b.folder, domain), values);
}

bool Set(const std::string& domain, const std::string& key, const Bytes& value) {
    if (!ValidDomainName(domain) || !ValidKey(key)) return false;
    Backend& b = backend();
    Dictionary values;
    if (b.memory) {
        values = b.domains[domain];
    } else {
        fs::path file = fileOf(b.folder, domain);
        if (readFile(file, values) == FileState::Corrupt) {
            // Keep the unreadable file for a person to look at; start the domain afresh.
            std::error_code ec;
            fs::path aside = file;
            aside += ".corrupt";
            fs::rename(file, aside, ec);
            values.clear();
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
