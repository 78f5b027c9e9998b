// The atomic save: resolve links, refuse what is not a regular file, clear stale temporary files,
// write, flush, rename, flush the folder.
#include "disk/atomicsave.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>
#if defined(__linux__)
#include <linux/capability.h>
#include <sys/syscall.h>
#endif

namespace host::disk {
namespace {

constexpr char kTempMark[] = ".muvora-tmp-";
constexpr size_t kTempNameRoom = 200; // of a file name's 255 bytes, for the target's own name
constexpr int kMostLinks = 40;        // as the system's own limit on a chain of links

// The signals that end a save from outside: an interrupt, a kill, a quit key and the terminal
// closing. Each removes the temporary file before it takes its course.
constexpr int kCaught[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr size_t kSignals = sizeof kCaught / sizeof kCaught[0];

// The temporary file in progress, for the signal handler: a fixed buffer and a flag, since a
// handler may touch nothing else.
char gTempPath[PATH_MAX];
volatile std::sig_atomic_t gTempArmed = 0;
struct sigaction gOld[kSignals];
struct sigaction gOldSizeLimit;

// Removes the file, then hands the signal to whatever was there before (by default, the end).
extern "C" void RemoveTempAndResend(int signal) {
    const int saved = errno;
    if (gTempArmed) unlink(gTempPath);
    for (size_t i = 0; i < kSignals; ++i)
        if (kCaught[i] == signal) sigaction(signal, &gOld[i], nullptr);
    raise(signal);
    errno = saved;
}

// Catches the signals of kCaught while it lives, unless they are ignored; the file named by Arm is
// removed when one arrives. A file-size limit's signal, which by default ends the program as the
// write passes the limit, is ignored meanwhile, so that the write fails (EFBIG) as on a full disk;
// a program that catches it keeps its own handler.
class TempGuard {
  public:
    TempGuard() {
        struct sigaction action {};
        action.sa_handler = RemoveTempAndResend;
        sigemptyset(&action.sa_mask);
        for (int signal : kCaught)
            sigaddset(&action.sa_mask, signal);
        for (size_t i = 0; i < kSignals; ++i) {
            sigaction(kCaught[i], nullptr, &gOld[i]);
            if (gOld[i].sa_handler != SIG_IGN) sigaction(kCaught[i], &action, nullptr);
        }
        sigaction(SIGXFSZ, nullptr, &gOldSizeLimit);
        if (!(gOldSizeLimit.sa_flags & SA_SIGINFO) && gOldSizeLimit.sa_handler == SIG_DFL) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigaction(SIGXFSZ, &ignore, nullptr);
        }
    }
    // `temp` is shorter than the buffer. Armed before the file exists, so no moment leaves it behind.
    void Arm(const std::string& temp) {
        gTempArmed = 0;
        std::memcpy(gTempPath, temp.c_str(), temp.size() + 1);
        gTempArmed = 1;
    }
    void Disarm() { gTempArmed = 0; }
    ~TempGuard() {
        gTempArmed = 0;
        for (size_t i = 0; i < kSignals; ++i)
            sigaction(kCaught[i], &gOld[i], nullptr);
        sigaction(SIGXFSZ, &gOldSizeLimit, nullptr);
    }
    TempGuard(const TempGuard&) = delete;
    TempGuard& operator=(const TempGuard&) = delete;
};

std::string Folder(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* Kind(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// A whole number of decimal digits and nothing else; nothing for any other text.
std::optional<long> Number(std::string_view digits) {
    long n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || n < 0)
        return std::nullopt;
    return n;
}

// A descriptor path's descriptor, and whether it is this process's own.
struct DescriptorPath {
    bool own = false;
    int fd = -1;
};

// The descriptor paths as the system spells them, read by their text (so known also where no /proc
// is there to resolve them).
std::optional<DescriptorPath> ParseDescriptorPath(std::string_view path) {
    if (path == "/dev/stdin") return DescriptorPath{true, 0};
    if (path == "/dev/stdout") return DescriptorPath{true, 1};
    if (path == "/dev/stderr") return DescriptorPath{true, 2};
    const auto descriptor = [](std::string_view digits) -> std::optional<int> {
        const std::optional<long> n = Number(digits);
        if (!n || *n > INT_MAX) return std::nullopt;
        return int(*n);
    };
    if (path.substr(0, 8) == "/dev/fd/") {
        if (std::optional<int> fd = descriptor(path.substr(8))) return DescriptorPath{true, *fd};
        return std::nullopt;
    }
    if (path.substr(0, 6) != "/proc/") return std::nullopt;
    path.remove_prefix(6);
    const size_t slash = path.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view process = path.substr(0, slash);
    const std::optional<long> pid = Number(process);
    if (process != "self" && process != "thread-self" && !pid) return std::nullopt;
    path.remove_prefix(slash);
    if (path.substr(0, 4) != "/fd/") return std::nullopt;
    if (std::optional<int> fd = descriptor(path.substr(4)))
        return DescriptorPath{!pid || *pid == getpid(), *fd};
    return std::nullopt;
}

// The process whose descriptor folder `folder` is, once every link, "." and ".." of it is resolved
// (/proc/P/fd or /proc/P/task/T/fd); nothing for any other folder, or one that does not resolve.
std::optional<long> DescriptorFolderProcess(const std::string& folder) {
    char real[PATH_MAX];
    if (!realpath(folder.c_str(), real)) return std::nullopt;
    std::string_view rest = real;
    if (rest.substr(0, 6) != "/proc/") return std::nullopt;
    rest.remove_prefix(6);
    size_t slash = rest.find('/');
    const std::optional<long> pid = Number(rest.substr(0, slash));
    if (!pid || slash == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(slash);
    if (rest == "/fd") return pid;
    if (rest.substr(0, 6) != "/task/") return std::nullopt;
    rest.remove_prefix(6);
    slash = rest.find('/');
    if (slash == std::string_view::npos || !Number(rest.substr(0, slash)) || rest.substr(slash) != "/fd")
        return std::nullopt;
    return pid;
}

// What the symbolic link `path` points to, as a path from where `path` is read. Nothing, with errno
// set, when it cannot be read.
std::optional<std::string> LinkTarget(const std::string& path) {
    char target[PATH_MAX];
    ssize_t n = readlink(path.c_str(), target, sizeof target);
    if (n < 0) return std::nullopt;
    if (size_t(n) >= sizeof target) {
        errno = ENAMETOOLONG;
        return std::nullopt;
    }
    std::string next(target, size_t(n));
    if (next.empty()) {
        errno = ENOENT;
        return std::nullopt;
    }
    size_t slash = path.rfind('/');
    return next.front() == '/' || slash == std::string::npos ? next : path.substr(0, slash + 1) + next;
}

// The descriptor `path` names: it, or a link on its chain, is a number in a descriptor folder (that
// entry is the descriptor's own link, whose text is no file of ours to follow). Nothing for any
// other path.
std::optional<DescriptorPath> DescriptorOf(std::string path) {
    for (int hops = 0; hops <= kMostLinks; ++hops) {
        if (std::optional<DescriptorPath> spelled = ParseDescriptorPath(path)) return spelled;
        const std::optional<long> fd = Number(BaseName(path));
        if (fd && *fd <= INT_MAX)
            if (std::optional<long> process = DescriptorFolderProcess(Folder(path)))
                return DescriptorPath{*process == getpid(), int(*fd)};
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return std::nullopt;
        std::optional<std::string> next = LinkTarget(path);
        if (!next) return std::nullopt;
        path = std::move(*next);
    }
    return std::nullopt;
}

// The file a save of `path` writes: `path`, or the end of its chain of symbolic links (which
// need not exist yet). Nothing, with errno set, when the chain cannot be followed.
std::optional<std::string> FollowLinks(std::string path) {
    for (int hops = 0; hops <= kMostLinks; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT) return path;
            return std::nullopt;
        }
        if (!S_ISLNK(st.st_mode)) return path;
        std::optional<std::string> next = LinkTarget(path);
        if (!next) return std::nullopt;
        path = std::move(*next);
    }
    errno = ELOOP;
    return std::nullopt;
}

// A user's name, where the system has one for it.
std::optional<std::string> UserNameOf(uid_t uid) {
    char buffer[4096];
    passwd user, *found = nullptr;
    if (getpwuid_r(uid, &user, buffer, sizeof buffer, &found) == 0 && found)
        return std::string(found->pw_name);
    return std::nullopt;
}

// "user:group" by their names, or their numbers where the system has no name for them.
std::string OwnerName(uid_t uid, gid_t gid) {
    const std::string text = UserNameOf(uid).value_or(std::to_string(uid));
    char buffer[4096];
    group team, *foundGroup = nullptr;
    if (getgrgid_r(gid, &team, buffer, sizeof buffer, &foundGroup) == 0 && foundGroup)
        return text + ":" + team.gr_name;
    return text + ":" + std::to_string(gid);
}

bool InOwnGroups(gid_t gid) {
    if (gid == getegid()) return true;
    const int n = getgroups(0, nullptr);
    if (n <= 0) return false;
    std::vector<gid_t> groups(static_cast<size_t>(n));
    const int got = getgroups(n, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

// Why a new file made in the folder `dir` (its stat; null where it could not be read) could not be
// given the owner and group of `old` (the file named `own`); nothing when it could. The superuser
// gives a file to anyone; anyone else keeps only a file of their own, in a group of theirs or in the
// one a set-group-ID folder gives its new files.
std::optional<std::string> OwnerRefusal(const struct stat& old, const struct stat* dir,
                                        const std::string& own) {
    if (geteuid() == 0) return std::nullopt;
    const gid_t given = dir && (dir->st_mode & S_ISGID) ? dir->st_gid : getegid();
    const bool keepsOwner = old.st_uid == geteuid(),
               keepsGroup = old.st_gid == given || InOwnGroups(old.st_gid);
    if (keepsOwner && keepsGroup) return std::nullopt;
    return own + " belongs to " + OwnerName(old.st_uid, old.st_gid) +
           "; a save puts a new file in its place, which would belong to " +
           OwnerName(keepsOwner ? old.st_uid : geteuid(), keepsGroup ? old.st_gid : given);
}

// Whether this process may act as any file's owner (CAP_FOWNER), as a sticky folder asks.
bool ActsForAnyOwner() {
#if defined(__linux__)
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) == 0)
        return (data[CAP_FOWNER / 32].effective >> (CAP_FOWNER % 32)) & 1;
#endif
    return geteuid() == 0;
}

// A user by name where the system knows it, else by number.
std::string UserName(uid_t uid) {
    return UserNameOf(uid).value_or("user " + std::to_string(uid));
}

// What a save of a path writes: the file at the end of its links, and that file as it stands.
struct Target {
    std::string file;
    bool exists = false;
    struct stat st {};
};

// Finds the target of a save of `path`; nothing when it may be written, else why not, the file
// named `subject` ("it", or the path as the user gave it).
std::optional<std::string> Examine(const std::string& path, const std::string& subject, Replacing replacing,
                                   Target& target) {
    // A failure of the system's names the file it is about ("x/doc.json: Not a directory").
    const auto failed = [&](int error) {
        return (subject == "it" ? std::string() : subject + ": ") + std::strerror(error);
    };
    if (path.empty()) return failed(ENOENT);
    if (IsDescriptorPath(path)) return subject + " names an open descriptor, not a file a save can replace";
    std::optional<std::string> file = FollowLinks(path);
    if (!file) return failed(errno);
    target.file = *file;
    target.exists = lstat(file->c_str(), &target.st) == 0;
    const std::string its = subject == "it" ? "its" : subject + "'s";
    const std::string own = *file == path ? subject : its + " target " + *file;
    if (target.exists && !S_ISREG(target.st.st_mode)) return own + " is " + Kind(target.st.st_mode);
    if (target.exists && replacing == Replacing::UsersFile) {
        // The save would replace the file whatever its mode: the mode is the user's word that it
        // stays. Without any write permission bit it is read-only to everyone, the superuser included.
        if ((target.st.st_mode & 0222) == 0 || (faccessat(AT_FDCWD, file->c_str(), W_OK, AT_EACCESS) != 0 &&
                                                (errno == EACCES || errno == EROFS)))
            return own + " is read-only";
        // A file of several names would keep the old text under the others: the new one takes only this.
        if (target.st.st_nlink > 1)
            return own + " has " + std::to_string(target.st.st_nlink) +
                   " names (hard links); a save puts a new file in its place, which would part it from the "
                   "others";
    }
    // The new file is made in the target's folder, and renamed there.
    const std::string folder = Folder(*file);
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return its + " folder " + folder +
               (errno == EACCES || errno == EROFS ? " is read-only"
                                                  : ": " + std::string(std::strerror(errno)));
    // A writable folder may still keep the rename from replacing another user's file.
    if (!target.exists) return std::nullopt;
    struct stat dir;
    const bool dirKnown = stat(folder.c_str(), &dir) == 0;
    if (dirKnown &&
        StickyFolderKeepsOut(dir.st_mode, dir.st_uid, target.st.st_uid, geteuid(), ActsForAnyOwner()))
        return its + " folder " + folder + " is sticky (mode +t): only the file's owner (" +
               UserName(target.st.st_uid) + ") or the folder's (" + UserName(dir.st_uid) + ") may replace it";
    // The new file is made by this process: it must be able to give it the old one's owner and group.
    if (replacing == Replacing::UsersFile)
        if (std::optional<std::string> why = OwnerRefusal(target.st, dirKnown ? &dir : nullptr, own))
            return why;
    return std::nullopt;
}

// Whether `file` is what `expected` says it must be.
bool AsExpected(const Expected& expected, const std::string& file) {
    struct stat st;
    const bool there = lstat(file.c_str(), &st) == 0;
    switch (expected.kind) {
    case Expected::Kind::Anything:
        return true;
    case Expected::Kind::NoFile:
        return !there && errno == ENOENT;
    case Expected::Kind::Stand:
        return there && StandOf(st) == expected.stand;
    }
    return false;
}

// The signals a save holds while its file goes into place, and from then on where it is asked to:
// every one but those of a fault, which cannot wait (SIGKILL and SIGSTOP cannot be held at all).
sigset_t HeldSignals() {
    sigset_t held;
    sigfillset(&held);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT})
        sigdelset(&held, fault);
    return held;
}

// A file's extended attributes, read through `list` and `get` (by path or by descriptor).
using ListAttributes = std::function<ssize_t(char* names, size_t size)>;
using GetAttribute = std::function<ssize_t(const char* name, void* value, size_t size)>;

// Reads what `call` gives into `bytes`, asking for the size first and again while it grows; false
// with errno. A file system that keeps no attributes gives none.
bool ReadGrowing(const std::function<ssize_t(char*, size_t)>& call, std::string& bytes) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0) return false;
        bytes.resize(size_t(size));
        const ssize_t got = size == 0 ? 0 : call(bytes.data(), bytes.size());
        if (got >= 0) {
            bytes.resize(size_t(got));
            return true;
        }
        if (errno != ERANGE) return false;
    }
    errno = ERANGE;
    return false;
}

// The names of a file's attributes; false with errno. None where the file system keeps none.
bool AttributeNames(const ListAttributes& list, std::vector<std::string>& names) {
    std::string bytes;
    names.clear();
    if (!ReadGrowing(list, bytes)) return errno == ENOTSUP;
    for (size_t at = 0; at < bytes.size();) {
        const size_t end = bytes.find('\0', at);
        names.push_back(bytes.substr(at, end - at));
        at = end == std::string::npos ? bytes.size() : end + 1;
    }
    return true;
}

// One attribute's value; nothing, with errno, where it cannot be read (ENODATA: there is none).
std::optional<std::string> AttributeValue(const GetAttribute& get, const std::string& name) {
    std::string value;
    if (!ReadGrowing([&](char* bytes, size_t size) { return get(name.c_str(), bytes, size); }, value))
        return std::nullopt;
    return value;
}

// How a message names an attribute: the access ACL by what it is.
std::string AttributeName(const std::string& name) {
    return name == "system.posix_acl_access" ? "the access ACL (" + name + ")"
                                             : "the extended attribute " + name;
}

// Gives the new file `fd` the extended attributes of the old one, `old`, and takes from it any the
// old one lacks (a folder's default ACL gives a new file one); nothing when all went, else why not,
// the attribute named. An attribute the new file has already as it is stays untouched. An old file
// gone meanwhile has none to give: the save's last look finds it gone.
std::optional<std::string> CopyAttributes(const std::string& old, int fd) {
    std::vector<std::string> had, has;
    if (!AttributeNames([&](char* names, size_t size) { return llistxattr(old.c_str(), names, size); }, had))
        return errno == ENOENT
                   ? std::nullopt
                   : std::optional<std::string>(std::string("its extended attributes could not be read: ") +
                                                std::strerror(errno));
    if (!AttributeNames([&](char* names, size_t size) { return flistxattr(fd, names, size); }, has))
        return std::string("the new file's extended attributes could not be read: ") + std::strerror(errno);
    const GetAttribute oldValue = [&](const char* name, void* value, size_t size) {
        return lgetxattr(old.c_str(), name, value, size);
    };
    const GetAttribute newValue = [&](const char* name, void* value, size_t size) {
        return fgetxattr(fd, name, value, size);
    };
    for (const std::string& name : has)
        if (std::find(had.begin(), had.end(), name) == had.end() && fremovexattr(fd, name.c_str()) != 0 &&
            errno != ENODATA)
            return "the new file has " + AttributeName(name) +
                   ", which the file has not, and it could not be "
                   "taken away: " +
                   std::strerror(errno);
    for (const std::string& name : had) {
        const std::optional<std::string> value = AttributeValue(oldValue, name);
        if (!value && (errno == ENODATA || errno == ENOENT)) continue; // taken away meanwhile
        if (!value) return AttributeName(name) + " could not be read: " + std::strerror(errno);
        if (AttributeValue(newValue, name) == value) continue;
        if (fsetxattr(fd, name.c_str(), value->data(), value->size(), 0) != 0)
            return AttributeName(name) + " could not be given to the new file: " + std::strerror(errno);
    }
    return std::nullopt;
}

// What every temporary name of `name` begins with.
std::string TempStem(const std::string& name) {
    std::string stem = ".";
    stem.append(name, 0, kTempNameRoom);
    return stem + kTempMark;
}

// Removes the temporary files of earlier saves of `name` in `folder` whose process has ended.
// Only exact names of that form are touched, and only regular files.
void ClearStaleTemps(const std::string& folder, const std::string& name) {
    const std::string stem = TempStem(name);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* e = readdir(dir)) {
        std::string_view entry = e->d_name;
        if (entry.substr(0, stem.size()) != stem) continue;
        std::string_view rest = entry.substr(stem.size());
        size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) continue;
        std::string_view pid = rest.substr(0, dash), count = rest.substr(dash + 1);
        if (pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string_view::npos ||
            count.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        const long owner = std::stol(std::string(pid));
        if (owner != long(getpid()) && (owner <= 0 || kill(pid_t(owner), 0) == 0 || errno != ESRCH))
            continue; // a save still running, or not ours to judge
        const std::string stale = folder + "/" + std::string(entry);
        struct stat st;
        if (lstat(stale.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(stale.c_str());
    }
    closedir(dir);
}

bool WriteAll(int fd, std::string_view bytes, int& failure) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure = n < 0 ? errno : EIO;
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    return true;
}

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

FileStand StandOf(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size,
            (long long)st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec};
}

bool IsDescriptorPath(const std::string& path) {
    return DescriptorOf(path).has_value();
}

std::optional<int> OwnDescriptor(const std::string& path) {
    const std::optional<DescriptorPath> d = DescriptorOf(path);
    if (!d || !d->own) return std::nullopt;
    return d->fd;
}

bool StickyFolderKeepsOut(mode_t folderMode, uid_t folderOwner, uid_t fileOwner, uid_t uid,
                          bool actsForAnyOwner) {
    return (folderMode & S_ISVTX) != 0 && uid != fileOwner && uid != folderOwner && !actsForAnyOwner;
}

std::optional<std::string> SaveRefusal(const std::string& path, const std::string& subject) {
    Target target;
    return Examine(path, subject, Replacing::UsersFile, target);
}

std::string TempName(const std::string& name, long pid, unsigned long n) {
    return TempStem(name) + std::to_string(pid) + "-" + std::to_string(n);
}

std::optional<std::string> LinkEnd(const std::string& path) {
    return FollowLinks(path);
}

bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (link(from.c_str(), to.c_str()) != 0) return false;
    unlink(from.c_str());
    return true;
}

bool SaveFileAtomically(const std::string& path, std::string_view contents, std::string& error,
                        Replacing replacing, const Expected& expected, Placed placed) {
    return SaveFileAtomically(
        path, [&](const TextSink& sink) { return sink(contents); }, error, replacing, expected, placed);
}

bool SaveFileAtomically(const std::string& path, const std::function<bool(const TextSink& sink)>& produce,
                        std::string& error, Replacing replacing, const Expected& expected, Placed placed) {
    auto fail = [&](const std::string& why) {
        error = "cannot save " + path + ": " + why;
        return false;
    };
    const auto unexpected = [&] {
        if (!expected.otherwise.empty())
            error = expected.otherwise;
        else
            fail(expected.kind == Expected::Kind::NoFile ? "it exists"
                                                         : "it changed while it was being saved");
        return false;
    };
    Target target;
    if (std::optional<std::string> why = Examine(path, "it", replacing, target)) return fail(*why);
    if (!AsExpected(expected, target.file)) return unexpected();
    if (expected.kind == Expected::Kind::NoFile && !expected.leadsTo.empty() &&
        target.file != expected.leadsTo)
        return unexpected();
    const struct stat& old = target.st;
    const bool exists = target.exists;
    const std::string folder = Folder(target.file), name = BaseName(target.file);
    ClearStaleTemps(folder, name);

    static unsigned long saves = 0;
    TempGuard guard;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = folder + "/" + TempName(name, long(getpid()), ++saves);
        if (temp.size() >= sizeof gTempPath) return fail(std::strerror(ENAMETOOLONG));
        guard.Arm(temp);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) guard.Disarm();
        if (fd < 0 && errno != EEXIST) return fail(std::strerror(errno));
    }
    if (fd < 0) return fail(std::strerror(EEXIST));

    int failure = 0;
    // The owner and group first: a change of them by anyone but the superuser clears the set-ID bits.
    struct stat made {};
    if (exists && fstat(fd, &made) == 0 && (made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
        fchown(fd, old.st_uid, old.st_gid) != 0 && replacing == Replacing::UsersFile) {
        const int why = errno;
        close(fd);
        unlink(temp.c_str());
        return fail("its owner and group " + OwnerName(old.st_uid, old.st_gid) +
                    " could not be given to the new file: " + std::strerror(why));
    }
    try {
        if (!produce([&](std::string_view piece) { return WriteAll(fd, piece, failure); }) && !failure)
            failure = EIO;
    } catch (...) {
        close(fd);
        unlink(temp.c_str());
        throw;
    }
    // The attributes and the mode once the text is written, which would clear the set-ID bits and a
    // file's capabilities; the mode last, as the access ACL's mask follows it.
    if (!failure && exists)
        if (std::optional<std::string> why = CopyAttributes(target.file, fd);
            why && replacing == Replacing::UsersFile) {
            close(fd);
            unlink(temp.c_str());
            return fail(*why);
        }
    if (!failure && fchmod(fd, exists ? (old.st_mode & 07777) : NewFileMode()) != 0) failure = errno;
    if (!failure && fsync(fd) != 0) failure = errno;
    if (close(fd) != 0 && !failure) failure = errno;
    // From the last look to the rename's outcome no signal cuts in: one that came meanwhile is taken
    // after, by a save that failed as by one whose file is in place.
    const sigset_t held = HeldSignals();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &held, &before);
    // The target looked at again at the last moment: another program may have replaced, rewritten or
    // made it while the new text was being made. Where no file may be, the rename itself makes sure.
    bool asExpected = !failure && AsExpected(expected, target.file);
    if (asExpected) {
        const bool noFile = expected.kind == Expected::Kind::NoFile;
        const bool renamed = noFile ? RenameWithoutReplacing(temp, target.file)
                                    : rename(temp.c_str(), target.file.c_str()) == 0;
        if (!renamed && noFile && errno == EEXIST)
            asExpected = false;
        else if (!renamed)
            failure = errno;
    }
    if (failure || !asExpected) {
        unlink(temp.c_str());
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return failure ? fail(std::strerror(failure)) : unexpected();
    }
    guard.Disarm();
    if (placed == Placed::SignalsAsBefore) pthread_sigmask(SIG_SETMASK, &before, nullptr);
    // The rename reaches the disk with the folder. The new file is in place whether or not the
    // folder can be flushed (some file systems cannot), so that is not a failure of the save.
    if (int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

} // namespace host::disk
