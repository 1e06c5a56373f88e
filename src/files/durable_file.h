#pragma once
// Writing a whole file so that a crash, a full disk or a kill leaves either the old contents or the
// new, never a short file: a new file beside the target (same directory, unique name, created
// exclusively), written, synced and closed with every step checked, then moved into place.
#include <string>
#include <string_view>

#include "files/file_result.h"

namespace quintava {

// Replaces `path` (or creates it) with `bytes`. The new file gets the mode (less setuid and setgid),
// owner and group of the file it replaces, as far as the process may give them, or 0666 less the
// umask. A symbolic link, on the way or last, is written through where path_walk's rule follows it;
// only a regular file is replaced. Temporary files that an interrupted write of the same file left
// behind are removed first. On failure the new file is removed and `path` is untouched.
FileResult<> replaceFileContents(const std::string& path, const std::string& bytes);

// Creates `path` with `bytes`, complete or not at all, and never replaces or follows anything
// already under that name, a link included (EEXIST).
FileResult<> createFileContents(const std::string& path, const std::string& bytes);

// Writes all of `bytes` to `fd`, again after an interruption; false (errno set) when the file takes
// no more. Safe in a signal handler.
bool writeAll(int fd, std::string_view bytes);

}  // namespace quintava
