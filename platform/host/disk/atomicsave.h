// Saving a file so that no reader, crash or interruption ever sees half of it: the bytes go to a
// temporary file beside the target, reach the disk, and are renamed over the target. Documents and
// preference domains are both saved this way.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace host::disk {

// Which existing files a save replaces. A document is the user's own: one marked read-only, or one
// of several names (hard links), which the new file would part from the others, is refused. The
// host's own files (its preferences) are replaced whatever their mode or names, as the host does.
enum class Replacing { UsersFile, HostsFile };

// Writes `contents` to `path`. Only regular files are written: a directory, device, FIFO or socket
// is refused and left as it is, and so is a path that names a descriptor (/dev/stdin, /dev/fd/N,
// /proc/self/fd/N, or a link through one), a file in a folder the save may not write, and, as
// `replacing` says, a read-only file and a file of several names. A symbolic link is followed and
// the file it points to is written (beside that file), the link itself staying. An existing file
// keeps its permissions; a new one gets the usual ones (0666 less the umask). Temporary files that
// earlier saves of the same file left behind when they were cut off are removed first. On SIGINT,
// SIGTERM, SIGHUP or SIGQUIT during the save the temporary file is removed before the signal takes
// its course. False with "cannot save PATH: ..." on any failure; the old file, if any, is then whole.
bool SaveFileAtomically(const std::string& path, std::string_view contents, std::string& error,
                        Replacing replacing = Replacing::UsersFile);
// The same with contents written as they are made: `produce` hands them to its sink piece by piece
// and answers false once the sink refused one (the sink's false: the piece could not be written).
// An exception from `produce` removes the temporary file and passes on.
using TextSink = std::function<bool(std::string_view piece)>;
bool SaveFileAtomically(const std::string& path, const std::function<bool(const TextSink& sink)>& produce,
                        std::string& error, Replacing replacing = Replacing::UsersFile);

// Why SaveFileAtomically would refuse `path` (a user's file) before writing anything, as a sentence
// about the file named `subject` ("it is a FIFO", "doc.json is read-only", "its target /x is a
// device", "doc.json's folder /x is read-only"); nothing when the save may go ahead.
std::optional<std::string> SaveRefusal(const std::string& path, const std::string& subject = "it");

// Whether a sticky folder (mode +t, as /tmp) keeps a process of effective user `uid` from replacing
// a file in it by a rename: only the file's owner, the folder's owner or a process that may act as
// any file's owner (`actsForAnyOwner`: the superuser, unless that power was dropped) may. The save
// refuses such a file before writing anything.
bool StickyFolderKeepsOut(mode_t folderMode, uid_t folderOwner, uid_t fileOwner, uid_t uid,
                          bool actsForAnyOwner);

// Whether `path` names an open descriptor rather than a file: /dev/stdin, /dev/stdout, /dev/stderr,
// /dev/fd/N and /proc/P/fd/N (P a process number, self or thread-self), by its text.
bool IsDescriptorPath(const std::string& path);
// The descriptor of this process that such a path names (0 for /dev/stdin); nothing for any other
// path, another process's descriptors included.
std::optional<int> OwnDescriptor(const std::string& path);

// The temporary file's name for a file named `name`, written by process `pid` as its n-th save:
// ".NAME.muvora-tmp-PID-N" (a long NAME is cut so the result fits a file name).
std::string TempName(const std::string& name, long pid, unsigned long n);

} // namespace host::disk
