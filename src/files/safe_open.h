#pragma once
// How every file the program reads or writes is reached: without blocking (a FIFO under a file's
// name must not hang the program), only when it is a regular file, and through symbolic links only
// where the kernel's protected_symlinks rule would follow them, whatever that setting is here.
#include <sys/types.h>

#include <cstddef>
#include <string>

#include "files/file_result.h"
#include "files/unique_fd.h"

namespace quintava {

// A link is followed when its folder is not both sticky and world-writable, or when the link
// belongs to this user or to the folder's owner. Otherwise a planted link could point the program
// at another user's file.
bool mayFollowLink(const std::string& linkPath);

// The file a chain of symbolic links ends at, each hop under mayFollowLink; the path itself when it
// is no link (or names nothing yet). ELOOP after 40 links, kForeignLink for a refused one.
FileResult<std::string> followLinks(const std::string& path);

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
// Opened for appending, created with `mode` when missing; a name that is not a regular file is
// refused before anything is opened, so a device is never opened (which would raise its DTR).
FileResult<UniqueFd> openRegularFileForAppending(const std::string& path, mode_t mode);

}  // namespace quintava
