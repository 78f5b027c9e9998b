// The file hold: open, lock, and make sure the file locked is still the one the path names.
#include "disk/filehold.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host::disk {
namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Locks `fd`, waiting as long as it takes; false with errno on a failure other than an interruption.
bool Lock(int fd, int how) {
    while (flock(fd, how) != 0)
        if (errno != EINTR) return false;
    return true;
}

} // namespace

bool FileHold::Hold(const std::string& path, std::string& error, void (*waiting)(const std::string& path)) {
    Release();
    bool told = false;
    for (;;) {
        // Not blocking on a FIFO's writer: anything but a regular file is refused, unread.
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        const bool readable = fd >= 0;
        if (fd < 0 && errno == EACCES) fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            error = "cannot open " + path + ": " + std::strerror(errno);
            return false;
        }
        struct stat held, named;
        if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            close(fd);
            error = path + " is not a regular file";
            return false;
        }
        bool locked = flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (!locked && errno == EWOULDBLOCK) {
            if (waiting && !told) waiting(path);
            told = true;
            locked = Lock(fd, LOCK_EX);
        }
        // A file system that keeps no such locks leaves the file held unlocked: Unchanged still
        // tells whether another program changed it.
        if (!locked && errno != ENOLCK && errno != EOPNOTSUPP && errno != ENOSYS) {
            error = "cannot lock " + path + ": " + std::strerror(errno);
            close(fd);
            return false;
        }
        // The lock is good only if the path still names this file: a holder before us may have
        // replaced it while we waited. Then the new file is the one to hold.
        if (stat(path.c_str(), &named) == 0 && SameFile(named, held)) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            fstat(fd, &held); // as it stands now that no holder can change it
            path_ = path;
            fd_ = fd;
            readable_ = readable;
            stand_ = StandOf(held);
            return true;
        }
        close(fd);
    }
}

bool FileHold::Unchanged() const {
    struct stat named;
    return fd_ >= 0 && stat(path_.c_str(), &named) == 0 && StandOf(named) == stand_;
}

void FileHold::Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    readable_ = false;
    path_.clear();
}

} // namespace host::disk
