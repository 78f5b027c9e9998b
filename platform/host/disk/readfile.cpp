// Reading an input file whole, through the system's calls so that every failure is seen.
#include "disk/readfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host::disk {
namespace {

std::string DirectoryError(const std::string& path) {
    return "cannot read " + path + ": it is a directory";
}

} // namespace

bool ReadWholeFile(const std::string& path, std::string& out, std::string& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st;
    const bool known = fstat(fd, &st) == 0;
    if (known && S_ISDIR(st.st_mode)) {
        close(fd);
        error = DirectoryError(path);
        return false;
    }
    std::string text;
    if (known && S_ISREG(st.st_mode) && st.st_size > 0) text.reserve(size_t(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot read " + path + ": " + std::strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buffer, size_t(n));
    }
    close(fd);
    out = std::move(text);
    return true;
}

bool NotADirectory(const std::string& path, std::string& error) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return true;
    error = DirectoryError(path);
    return false;
}

} // namespace host::disk
