#pragma once
// Whole lines appended to a file that several programs append to at once (a run log): each line
// goes out in one write under an exclusive lock of the file, so no reader ever sees two lines mixed.
#include <string>

#include "files/file_result.h"

namespace quintava {

// Appends `line` and a newline to `fd` (opened with O_APPEND) under flock(LOCK_EX), in one write
// where the kernel takes it whole. Where `fd` may be read too and the file's last line was cut
// short (a power cut mid-write), a newline first ends it, so the new line stays whole. The lock
// belongs to the open file, which every thread that shares `fd` holds at once: threads take turns
// themselves.
FileResult<> appendLocked(int fd, const std::string& line);

}  // namespace quintava
