#include "files/locked_append.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace quintava {

namespace {

using Clock = std::chrono::steady_clock;

// The exclusive lock, tried again and again with growing pauses until `patience` has passed.
int lockExclusive(int fd, std::chrono::milliseconds patience) {
  const auto deadline = Clock::now() + patience;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return errno;
    const auto now = Clock::now();
    if (now >= deadline) return kLockedTooLong;
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

void unlock(int fd) {
  while (::flock(fd, LOCK_UN) != 0 && errno == EINTR) {
  }
}

// Released however the write ends.
class FileLock {
 public:
  FileLock(int fd, std::chrono::milliseconds patience) : fd_(fd), error_(lockExclusive(fd, patience)) {}
  ~FileLock() {
    if (error_ == 0) unlock(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  int error() const { return error_; }

 private:
  int fd_;
  int error_;
};

// Whether the file ends in the middle of a line; a descriptor that cannot be read says no.
bool endsMidLine(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size == 0) return false;
  char last = '\n';
  ssize_t n = 0;
  do n = ::pread(fd, &last, 1, st.st_size - 1);
  while (n < 0 && errno == EINTR);
  return n == 1 && last != '\n';
}

}  // namespace

FileResult<> appendLocked(int fd, const std::string& line, std::chrono::milliseconds patience) {
  const FileLock lock(fd, patience);
  if (lock.error() != 0) return fileFailure(lock.error());
  const std::string bytes = (endsMidLine(fd) ? "\n" : "") + line + '\n';
  // A short write (a full disk) goes on with the rest while the lock is still held.
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fileFailure(errno);
    written += static_cast<std::size_t>(n);
  }
  return done();
}

}  // namespace quintava
