// Holding a file for a whole read, change and replacement, so that two programs changing one file
// take turns instead of each writing over what the other did.
#pragma once
#include <string>

#include "disk/atomicsave.h"

namespace host::disk {

// An exclusive advisory lock (flock) on the file a path names, from before it is read (or, for a file
// a command's result goes over, before the command runs) to after its replacement is in place. A save
// replaces the file by a rename, so the file locked is not the one that follows it: whoever waited on the old
// file finds, once it gets the lock, that the path names another file, and waits for that one in its place.
// Every holder therefore reads the newest text. The lock is the file's own (no lock file beside it) and goes
// with the descriptor: a run that is killed holds nothing. Where the file system keeps no such locks the file
// is held without one, and only Unchanged guards it.
class FileHold {
  public:
    FileHold() = default;
    ~FileHold() { Release(); }
    FileHold(const FileHold&) = delete;
    FileHold& operator=(const FileHold&) = delete;

    // Waits until `path`'s file is held, calling `waiting` once first if another holds it; false
    // with "cannot open PATH: ..." (or "PATH is not a regular file") when it cannot be held. A file
    // this process may write but not read is held all the same (open for writing, never written).
    bool Hold(const std::string& path, std::string& error,
              void (*waiting)(const std::string& path) = nullptr);
    // The descriptor of the file held, at its start; -1 when nothing is held.
    int Descriptor() const { return fd_; }
    // Whether that descriptor reads the file (not so for a file held open for writing only).
    bool Readable() const { return readable_; }
    const std::string& Path() const { return path_; }
    // Whether the path still names the file held, as it stood when it was held: false when a program
    // that does not take the lock replaced or rewrote it in the meantime, whatever times it set.
    bool Unchanged() const;
    // The file held as it stood when it was held, for the save's last look before its rename.
    const FileStand& Stand() const { return stand_; }
    void Release();

  private:
    std::string path_;
    int fd_ = -1;
    bool readable_ = false;
    FileStand stand_;
};

} // namespace host::disk
