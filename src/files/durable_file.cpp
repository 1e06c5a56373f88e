#include "files/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string_view>

namespace quintava {

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileDescriptor::close() {
  const int fd = fd_;
  fd_ = -1;
  return ::close(fd) == 0;
}

namespace {

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string directoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string temporaryNameFor(const std::string& path, std::mt19937_64& random) {
  const auto slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  static constexpr std::string_view kChars = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix(8, 'x');
  for (char& c : suffix) c = kChars[random() % kChars.size()];
  return dir + "." + base + "." + suffix + ".tmp";
}

// The directory is synced after the move, so the move itself survives a crash. A directory that
// refuses fsync (some file systems) does not undo the write.
void syncDirectory(const std::string& dir) {
  FileDescriptor d{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (d.valid()) ::fsync(d.get());
}

enum class Placing { Replace, KeepExisting };

WriteOutcome writeBeside(const std::string& path, const std::string& bytes, Placing placing) {
  std::mt19937_64 random{std::random_device{}()};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = temporaryNameFor(path, random);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return WriteOutcome::Failed;
  }
  if (fd < 0) return WriteOutcome::Failed;
  FileDescriptor file{fd};

  bool ok = true;
  struct stat old {};
  if (placing == Placing::Replace && ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
    ok = ::fchmod(file.get(), old.st_mode & 07777) == 0;
  ok = ok && writeAll(file.get(), bytes);
  ok = ok && ::fsync(file.get()) == 0;
  ok = file.close() && ok;
  WriteOutcome outcome = ok ? WriteOutcome::Written : WriteOutcome::Failed;
  if (ok && placing == Placing::Replace && ::rename(temp.c_str(), path.c_str()) != 0) outcome = WriteOutcome::Failed;
  // A hard link is made only where no name is: an existing file is never replaced.
  if (ok && placing == Placing::KeepExisting && ::link(temp.c_str(), path.c_str()) != 0)
    outcome = errno == EEXIST ? WriteOutcome::Exists : WriteOutcome::Failed;
  const int failure = errno;  // what went wrong, for the caller's message
  if (outcome != WriteOutcome::Written || placing == Placing::KeepExisting) ::unlink(temp.c_str());
  if (outcome == WriteOutcome::Written) syncDirectory(directoryOf(path));
  errno = failure;
  return outcome;
}

}  // namespace

bool replaceFileContents(const std::string& path, const std::string& bytes) {
  // A file the user may not write stays as it is, as it would if it were opened in place.
  if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) return false;
  return writeBeside(path, bytes, Placing::Replace) == WriteOutcome::Written;
}

WriteOutcome createFileContents(const std::string& path, const std::string& bytes) {
  if (::access(path.c_str(), F_OK) == 0) return WriteOutcome::Exists;
  return writeBeside(path, bytes, Placing::KeepExisting);
}

}  // namespace quintava
