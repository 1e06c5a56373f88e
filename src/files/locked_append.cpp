#include "files/locked_append.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quintava {

namespace {

int lockFile(int fd, int operation) {
  while (::flock(fd, operation) != 0)
    if (errno != EINTR) return errno;
  return 0;
}

// Released however the write ends.
class FileLock {
 public:
  explicit FileLock(int fd) : fd_(fd), error_(lockFile(fd, LOCK_EX)) {}
  ~FileLock() {
    if (error_ == 0) lockFile(fd_, LOCK_UN);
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

FileResult<> appendLocked(int fd, const std::string& line) {
  const FileLock lock(fd);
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
