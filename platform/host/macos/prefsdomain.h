// The persistent preferences domains (the stand-in for the platform's user defaults): per domain,
// a dictionary of key to raw bytes. Kept in one file per domain under a folder, written
// atomically (disk::SaveFileAtomically), or in memory only (tests).
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host::prefs {

using Bytes = std::vector<uint8_t>;
using Dictionary = std::map<std::string, Bytes>;

// Where the domains live. Until one is chosen, the folder of DefaultFolder().
void UseMemory(); // a fresh, empty set of domains that never touches the disk
void UseFolder(const std::string& folder);
// From now until a backend is chosen again, writes are held in memory, where later reads see
// them, and never reach the disk; reads of other domains go on to the folder. For runs that only
// look and must leave the user's preferences as they were.
void KeepWritesInMemory();
// $MUVORA_PREFS_DIR when set, else $XDG_CONFIG_HOME/muvora, else $HOME/.config/muvora.
std::string DefaultFolder();
// The folder in use; empty for memory.
std::string Folder();

// A domain name becomes a file name: it must be non-empty, at most 200 bytes, and hold no
// "/", "\\", zero byte or "..", nor begin with ".". Keys must be non-empty and hold no zero byte.
bool ValidDomainName(std::string_view name);
bool ValidKey(std::string_view key);

// What the domains tell the user, each as one sentence: a domain's file that is damaged or cannot be
// read (its values are not used: the caller's defaults are), a damaged file set aside for a person to
// look at, a write that failed (the options in it were not saved). A file's damage is told once per
// backend chosen. Until a sink is given, nothing is told.
using NoticeSink = void (*)(const std::string& notice);
void SetNoticeSink(NoticeSink sink);

// The whole domain; nothing when it does not exist, its name is refused or its file is unreadable.
std::optional<Dictionary> Domain(const std::string& domain);
// One value; nothing when the domain or the key does not exist.
std::optional<Bytes> Copy(const std::string& domain, const std::string& key);
// Sets one value, keeping the domain's other keys; false when a name is refused or the write failed
// (the domain is then left as it was). A value that is there already as it is is not written again.
// A damaged file is set aside under a name no earlier one has (FILE.corrupt, FILE.corrupt-2, ...)
// and the domain starts afresh; a file that cannot be read is not written over.
bool Set(const std::string& domain, const std::string& key, const Bytes& value);
// Replaces the whole domain.
bool SetDomain(const std::string& domain, const Dictionary& values);

// Holds the folder's domains, as a document is held while it is changed: until the matching Release
// no other run of the host writes a domain of the folder, so that a read, a change and a write made
// in between are one step, and another run's write lands before or after it, never lost under it.
// Set and SetDomain hold the folder themselves; holds nest. The lock is an advisory flock on the
// folder (a domain's file may not exist yet, and each write replaces it), waited for as long as
// it takes and let go with the descriptor, so a run that is killed holds nothing; where the
// folder cannot be locked the domains are used unheld. Memory and kept writes need no hold.
// False when the name is refused (nothing is held then).
bool Hold(const std::string& domain);
void Release();

} // namespace host::prefs
