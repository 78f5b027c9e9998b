// Saving a file so that no reader, crash or interruption ever sees half of it: the bytes go to a
// temporary file beside the target, reach the disk, and are renamed over the target. Documents and
// preference domains are both saved this way.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace host::disk {

// Which existing files a save replaces. A document is the user's own: one marked read-only, or one
// of several names (hard links), which the new file would part from the others, is refused. The
// host's own files (its preferences) are replaced whatever their mode or names, as the host does.
enum class Replacing { UsersFile, HostsFile };

// A file as it stands, by what no program can set back: its device and inode, its size and its
// change time (which every write, rename, change of mode and setting of times moves on, to the grain
// of the file system's clock).
struct FileStand {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long changedNs = 0;
    bool operator==(const FileStand&) const = default;
};
FileStand StandOf(const struct stat& st);

// What a save must find at its target (the file at the end of the path's links) when its new file
// goes into place: looked at before anything is written, and again once the new text is written and
// flushed, just before the rename. Finding anything else ends the save with `otherwise` as its whole
// message, the temporary file removed and whatever is there left as it is.
struct Expected {
    enum class Kind {
        Anything, // whatever is there, or nothing
        NoFile,   // nothing: the new file is put in place only where none is, in one step, so that of
                  // saves at once one makes the file and the others find it there
        Stand,    // the file as it stood (`stand`): nothing another program put there or wrote into it
    } kind = Kind::Anything;
    FileStand stand{};
    std::string otherwise;
    // For NoFile: where the path led when the caller looked (LinkEnd), the path itself where it named
    // nothing. A path that leads elsewhere at the save had a link made on its way meanwhile, which
    // would lead the new file where the user never named: that is a file found there. Empty: where
    // the path leads at the save.
    std::string leadsTo;
};

// What a save does with signals once its new file is in place. Signals that come while the file is
// being put in place wait for the rename: a save cut off there removes its temporary file and takes
// its signal; one that got its file in place goes on. With `SignalsHeld`, for a program whose work
// ends with the save (a command's document), they wait from then on until the program ends, so that
// it ends as the saved run it is, whatever signal comes (every one but SIGKILL, SIGSTOP and those of
// a fault); `SignalsAsBefore` lets them take their course once the save returns.
enum class Placed { SignalsAsBefore, SignalsHeld };

// Writes `contents` to `path`. Only regular files are written: a directory, device, FIFO or socket
// is refused and left as it is, and so is a path that names a descriptor (/dev/stdin, /dev/fd/N,
// /proc/self/fd/N, or a link through one), a file in a folder the save may not write, and, as
// `replacing` says, a read-only file and a file of several names. A symbolic link is followed and
// the file it points to is written (beside that file), the link itself staying. An existing file
// keeps its permissions, its owner and its group (a user's file whose owner or group this process
// could not give the new file is refused; the host's own keeps them where it can), and its extended
// attributes as they are, its access ACL (system.posix_acl_access) among them, the new file keeping
// none the old one lacks (one a folder's default ACL would give it); a user's file whose attribute
// cannot be given or taken away fails the save, which names it. A new one gets
// the usual ones (0666 less the umask). Temporary files that earlier saves of the same file left
// behind when they were cut off are removed first. On SIGINT, SIGTERM, SIGHUP or SIGQUIT during
// the save the temporary file is removed before the signal takes its course; a file-size limit
// (SIGXFSZ, unless the program catches it) fails the save as a full disk does. False with "cannot
// save PATH: ..." (or `expected`'s own message) on any failure; the old file, if any, is then whole.
bool SaveFileAtomically(const std::string& path, std::string_view contents, std::string& error,
                        Replacing replacing = Replacing::UsersFile, const Expected& expected = {},
                        Placed placed = Placed::SignalsAsBefore);
// The same with contents written as they are made: `produce` hands them to its sink piece by piece
// and answers false once the sink refused one (the sink's false: the piece could not be written).
// An exception from `produce` removes the temporary file and passes on.
using TextSink = std::function<bool(std::string_view piece)>;
bool SaveFileAtomically(const std::string& path, const std::function<bool(const TextSink& sink)>& produce,
                        std::string& error, Replacing replacing = Replacing::UsersFile,
                        const Expected& expected = {}, Placed placed = Placed::SignalsAsBefore);

// The file a save of `path` writes: `path`, or the end of its chain of symbolic links (which need not
// exist). Nothing, with errno set, when the chain cannot be followed.
std::optional<std::string> LinkEnd(const std::string& path);

// Renames `from` to `to` only where no file is `to`, in one step; false with errno (EEXIST where one
// is). Where the file system cannot rename so, a second name made by link and the first removed.
bool RenameWithoutReplacing(const std::string& from, const std::string& to);

// Why SaveFileAtomically would refuse `path` (a user's file) before writing anything, as a sentence
// about the file named `subject` ("it is a FIFO", "doc.json is read-only", "its target /x is a
// device", "doc.json's folder /x is read-only", "doc.json belongs to nobody:nogroup; ..."); nothing
// when the save may go ahead.
std::optional<std::string> SaveRefusal(const std::string& path, const std::string& subject = "it");

// Whether a sticky folder (mode +t, as /tmp) keeps a process of effective user `uid` from replacing
// a file in it by a rename: only the file's owner, the folder's owner or a process that may act as
// any file's owner (`actsForAnyOwner`: the superuser, unless that power was dropped) may. The save
// refuses such a file before writing anything.
bool StickyFolderKeepsOut(mode_t folderMode, uid_t folderOwner, uid_t fileOwner, uid_t uid,
                          bool actsForAnyOwner);

// Whether `path` names an open descriptor rather than a file, by what it resolves to: it, or a link
// on its way, is a number in a process's descriptor folder (/proc/P/fd, /proc/P/task/T/fd, which
// /dev/fd and /proc/self/fd lead to), however it is spelled (/dev/fd//0, /dev/fd/../fd/0, a link to
// /dev/fd); /dev/stdin, /dev/stdout, /dev/stderr, /dev/fd/N and /proc/P/fd/N also where no /proc
// is there to resolve them.
bool IsDescriptorPath(const std::string& path);
// The descriptor of this process that such a path names (0 for /dev/stdin); nothing for any other
// path, another process's descriptors included.
std::optional<int> OwnDescriptor(const std::string& path);

// The temporary file's name for a file named `name`, written by process `pid` as its n-th save:
// ".NAME.muvora-tmp-PID-N" (a long NAME is cut so the result fits a file name).
std::string TempName(const std::string& name, long pid, unsigned long n);

} // namespace host::disk
