// The atomic save: resolve links, refuse what is not a regular file, clear stale temporary files,
// write, flush, rename, flush the folder.
#include "disk/atomicsave.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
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
// removed when one arrives.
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

// A descriptor path's process ("self", a number; empty for /dev/...) and descriptor; nothing for
// any other path.
struct DescriptorPath {
    std::string_view process;
    int fd = -1;
};

std::optional<DescriptorPath> ParseDescriptorPath(std::string_view path) {
    if (path == "/dev/stdin") return DescriptorPath{{}, 0};
    if (path == "/dev/stdout") return DescriptorPath{{}, 1};
    if (path == "/dev/stderr") return DescriptorPath{{}, 2};
    const auto number = [](std::string_view digits) -> std::optional<int> {
        int n = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || n < 0)
            return std::nullopt;
        return n;
    };
    if (path.substr(0, 8) == "/dev/fd/") {
        if (std::optional<int> fd = number(path.substr(8))) return DescriptorPath{{}, *fd};
        return std::nullopt;
    }
    if (path.substr(0, 6) != "/proc/") return std::nullopt;
    path.remove_prefix(6);
    const size_t slash = path.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view process = path.substr(0, slash);
    if (process != "self" && process != "thread-self" && !number(process)) return std::nullopt;
    path.remove_prefix(slash);
    if (path.substr(0, 4) != "/fd/") return std::nullopt;
    if (std::optional<int> fd = number(path.substr(4))) return DescriptorPath{process, *fd};
    return std::nullopt;
}

// The file a save of `path` writes: `path`, or the end of its chain of symbolic links (which
// need not exist yet). Nothing, with errno set, when the chain cannot be followed. `throughDescriptor`
// tells whether a link of the chain names a descriptor (whose own link text is no file to write).
std::optional<std::string> FollowLinks(std::string path, bool& throughDescriptor) {
    throughDescriptor = false;
    for (int hops = 0; hops <= kMostLinks; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT) return path;
            return std::nullopt;
        }
        if (!S_ISLNK(st.st_mode)) return path;
        if (IsDescriptorPath(path)) throughDescriptor = true;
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
        path = next.front() == '/' || slash == std::string::npos ? next : path.substr(0, slash + 1) + next;
    }
    errno = ELOOP;
    return std::nullopt;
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
    struct passwd entry, *found = nullptr;
    char buffer[1024];
    if (getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found) return found->pw_name;
    return "user " + std::to_string(uid);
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
    bool throughDescriptor = false;
    std::optional<std::string> file = FollowLinks(path, throughDescriptor);
    if (!file) return failed(errno);
    if (throughDescriptor || IsDescriptorPath(path))
        return subject + " names an open descriptor, not a file a save can replace";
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
    struct stat dir;
    if (target.exists && stat(folder.c_str(), &dir) == 0 &&
        StickyFolderKeepsOut(dir.st_mode, dir.st_uid, target.st.st_uid, geteuid(), ActsForAnyOwner()))
        return its + " folder " + folder + " is sticky (mode +t): only the file's owner (" +
               UserName(target.st.st_uid) + ") or the folder's (" + UserName(dir.st_uid) + ") may replace it";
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

bool IsDescriptorPath(const std::string& path) {
    return ParseDescriptorPath(path).has_value();
}

std::optional<int> OwnDescriptor(const std::string& path) {
    const std::optional<DescriptorPath> d = ParseDescriptorPath(path);
    if (!d || !(d->process.empty() || d->process == "self" || d->process == "thread-self" ||
                d->process == std::to_string(getpid())))
        return std::nullopt;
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

bool SaveFileAtomically(const std::string& path, std::string_view contents, std::string& error,
                        Replacing replacing) {
    return SaveFileAtomically(
        path, [&](const TextSink& sink) { return sink(contents); }, error, replacing);
}

bool SaveFileAtomically(const std::string& path, const std::function<bool(const TextSink& sink)>& produce,
                        std::string& error, Replacing replacing) {
    auto fail = [&](const std::string& why) {
        error = "cannot save " + path + ": " + why;
        return false;
    };
    Target target;
    if (std::optional<std::string> why = Examine(path, "it", replacing, target)) return fail(*why);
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
    if (fchmod(fd, exists ? (old.st_mode & 07777) : NewFileMode()) != 0) failure = errno;
    if (!failure) {
        try {
            if (!produce([&](std::string_view piece) { return WriteAll(fd, piece, failure); }) && !failure)
                failure = EIO;
        } catch (...) {
            close(fd);
            unlink(temp.c_str());
            throw;
        }
    }
    if (!failure && fsync(fd) != 0) failure = errno;
    if (close(fd) != 0 && !failure) failure = errno;
    if (!failure && rename(temp.c_str(), target.file.c_str()) != 0) failure = errno;
    if (failure) {
        unlink(temp.c_str());
        return fail(std::strerror(failure));
    }
    // The rename reaches the disk with the folder. The new file is in place whether or not the
    // folder can be flushed (some file systems cannot), so that is not a failure of the save.
    guard.Disarm();
    if (int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

} // namespace host::disk
