// Saving a file so that no reader, crash or interruption ever sees half of it: the bytes go to a
// temporary file beside the target, reach the disk, and are renamed over the target. Documents and
// preference domains are both saved this way.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace host::disk {

// Writes `contents` to `path`. Only regular files are written: a directory, device, FIFO or socket
// is refused and left as it is. A symbolic link is followed and the file it points to is written
// (beside that file), the link itself staying. An existing file keeps its permissions; a new one
// gets the usual ones (0666 less the umask). Temporary files that earlier saves of the same file
// left behind when they were cut off are removed first. On SIGINT or SIGTERM during the save the
// temporary file is removed before the signal takes its course. False with "cannot save PATH: ..."
// on any failure; the old file, if any, is then whole.
bool SaveFileAtomically(const std::string& path, std::string_view contents, std::string& error);
// The same with contents written as they are made: `produce` hands them to its sink piece by piece
// and answers false once the sink refused one (the sink's false: the piece could not be written).
// Whatever `produce` throws leaves no temporary file behind.
using TextSink = std::function<bool(std::string_view piece)>;
bool SaveFileAtomically(const std::string& path, const std::function<bool(const TextSink& sink)>& produce,
                        std::string& error);

// The temporary file's name for a file named `name`, written by process `pid` as its n-th save:
// ".NAME.muvora-tmp-PID-N" (a long NAME is cut so the result fits a file name).
std::string TempName(const std::string& name, long pid, unsigned long n);

} // namespace host::disk
