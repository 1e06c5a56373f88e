#pragma once
// Whole lines appended to a file that several programs append to at once (a run log): each line
// goes out in one write under an exclusive lock of the file, so no reader ever sees two lines mixed.
#include <chrono>
#include <string>

#include "files/file_result.h"

namespace quintava {

// How long a line waits for the lock another program holds: an append holds it for microseconds,
// so a lock held this long is a program hung with it (or a user's flock), and the line fails with
// kLockedTooLong instead of the run hanging without a word.
inline constexpr std::chrono::milliseconds kAppendLockPatience{10'000};

// Appends `line` and a newline to `fd` (opened with O_APPEND) under flock(LOCK_EX), in one write
// where the kernel takes it whole. Where `fd` may be read too and the file's last line was cut
// short (a power cut mid-write), a newline first ends it, so the new line stays whole. The lock
// belongs to the open file, which every thread that shares `fd` holds at once: threads take turns
// themselves.
FileResult<> appendLocked(int fd, const std::string& line,
                          std::chrono::milliseconds patience = kAppendLockPatience);

}  // namespace quintava
