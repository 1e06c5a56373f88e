#pragma once
// How every file the program reads or writes is reached: without blocking (a FIFO under a file's
// name must not hang the program), only when it is a regular file, and through symbolic links only
// where the kernel's protected_symlinks rule would follow them, for every part of the name and
// whatever that setting is here (path_walk.h).
#include <sys/types.h>

#include <cstddef>
#include <string>

#include "files/file_result.h"
#include "files/path_walk.h"
#include "files/unique_fd.h"

namespace quintava {

// The error for a name that stands for something other than a regular file (EISDIR for a folder,
// kNotRegularFile for a FIFO, device or socket); 0 for a regular file.
int nonRegularError(mode_t mode);

// Opened for reading, never blocking, only when it is a regular file.
FileResult<UniqueFd> openRegularFile(const std::string& path);
// What a descriptor gives until its end, at most limit + 1 bytes, so the caller can tell input
// longer than it takes (standard input, an opened file).
FileResult<std::string> readUpTo(int fd, std::size_t limit);
// The file's bytes, at most limit + 1 of them, so the caller can tell a file longer than it takes.
FileResult<std::string> readRegularFile(const std::string& path, std::size_t limit);
// What is appended to, which decides what becomes of a file that is not appended to as it is
// (another user's, or one a hard link also names): a new file takes the name of a trace, while a
// log is refused (a new one would take its lines from its name); a log is opened for reading too,
// so that a line cut short at its end is seen (locked_append.h).
enum class Appended { Trace, Log };

// Opened for appending, created with `mode` when missing. Only a file of this user's with no other
// name is appended to: one that another user owns, or one that a hard link also names, is left as
// it is, and a new file is renamed into its place or the name is refused with kNotOwnFile. A name
// that is not a regular file is refused before anything is opened, so a device is never opened
// (which would raise its DTR).
FileResult<UniqueFd> openRegularFileForAppending(const std::string& path, mode_t mode,
                                                 Appended what = Appended::Trace);

}  // namespace quintava
