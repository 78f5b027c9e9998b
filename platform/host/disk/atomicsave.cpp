// The atomic save: resolve links, refuse what is not a regular file, clear stale temporary files,
// write, flush, rename, flush the folder.
#include "disk/atomicsave.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace host::disk {
namespace {

constexpr char kTempMark[] = ".muvora-tmp-";
constexpr size_t kTempNameRoom = 200; // of a file name's 255 bytes, for the target's own name
constexpr int kMostLinks = 40;        // as the system's own limit on a chain of links

// The temporary file in progress, for the signal handler: a fixed buffer and a flag, since a
// handler may touch nothing else.
char gTempPath[PATH_MAX];
volatile std::sig_atomic_t gTempArmed = 0;
struct sigaction gOldInt, gOldTerm;

// Removes the file, then hands the signal to whatever was there before (by default, the end).
extern "C" void RemoveTempAndResend(int signal) {
    const int saved = errno;
    if (gTempArmed) unlink(gTempPath);
    sigaction(signal, signal == SIGINT ? &gOldInt : &gOldTerm, nullptr);
    raise(signal);
    errno = saved;
}

// Catches SIGINT and SIGTERM while it lives, unless they are ignored; the file named by Arm is
// removed when one arrives.
class TempGuard {
  public:
    TempGuard() {
        struct sigaction action {};
        action.sa_handler = RemoveTempAndResend;
        sigemptyset(&action.sa_mask);
        sigaddset(&action.sa_mask, SIGINT);
        sigaddset(&action.sa_mask, SIGTERM);
        sigaction(SIGINT, nullptr, &gOldInt);
        sigaction(SIGTERM, nullptr, &gOldTerm);
        if (gOldInt.sa_handler != SIG_IGN) sigaction(SIGINT, &action, nullptr);
        if (gOldTerm.sa_handler != SIG_IGN) sigaction(SIGTERM, &action, nullptr);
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
        sigaction(SIGINT, &gOldInt, nullptr);
        sigaction(SIGTERM, &gOldTerm, nullptr);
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

std::string TempName(const std::string& name, long pid, unsigned long n) {
    return TempStem(name) + std::to_string(pid) + "-" + std::to_string(n);
}

bool SaveFileAtomically(const std::string& path, std::string_view contents, std::string& error) {
    return SaveFileAtomically(
        path, [&](const TextSink& sink) { return sink(contents); }, error);
}

bool SaveFileAtomically(const std::string& path, const std::function<bool(const TextSink& sink)>& produce,
                        std::string& error) {
    auto fail = [&](const std::string& why) {
        error = "cannot save " + path + ": " + why;
        return false;
    };
    if (path.empty()) return fail(std::strerror(ENOENT));
    std::optional<std::string> target = FollowLinks(path);
    if (!target) return fail(std::strerror(errno));
    struct stat old;
    const bool exists = lstat(target->c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        if (*target == path) return fail(std::string("it is ") + Kind(old.st_mode));
        return fail("its target " + *target + " is " + Kind(old.st_mode));
    }
    const std::string folder = Folder(*target), name = BaseName(*target);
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
    if (!failure && rename(temp.c_str(), target->c_str()) != 0) failure = errno;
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
