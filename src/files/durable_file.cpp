#include "files/durable_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <memory>
#include <random>
#include <string_view>

#include "files/path_parts.h"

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

std::string temporaryNameFor(const std::string& path, std::mt19937_64& random) {
  const std::string base = baseOf(path);
  const std::string dir = path.substr(0, path.size() - base.size());  // with its '/'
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

// A symbolic link is written through: the file it names is replaced, in that file's folder, and
// the link stays a link. Up to 40 links, as the kernel follows.
std::string throughLinks(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n <= 0) return path;
    target.resize(static_cast<std::size_t>(n));
    path = target.front() == '/' ? target : directoryOf(path) + "/" + target;
  }
  return path;
}

// What an interrupted write of this file leaves behind: ".NAME.xxxxxxxx.tmp" in its folder.
bool isLeftoverOf(const std::string& name, const std::string& base) {
  const std::string prefix = "." + base + ".";
  constexpr std::size_t kSuffix = 8 + 4;  // the random part and ".tmp"
  if (name.size() != prefix.size() + kSuffix || name.rfind(prefix, 0) != 0) return false;
  if (name.compare(name.size() - 4, 4, ".tmp") != 0) return false;
  for (std::size_t i = prefix.size(); i < prefix.size() + 8; ++i)
    if (!std::islower(static_cast<unsigned char>(name[i])) && !std::isdigit(static_cast<unsigned char>(name[i])))
      return false;
  return true;
}

void removeLeftovers(const std::string& path) {
  const std::string dir = directoryOf(path);
  const std::string base = baseOf(path);
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
  if (!d) return;
  while (const dirent* entry = ::readdir(d.get()))
    if (isLeftoverOf(entry->d_name, base)) ::unlinkat(::dirfd(d.get()), entry->d_name, 0);
}

enum class Placing { Replace, KeepExisting };

WriteOutcome writeBeside(const std::string& requested, const std::string& bytes, Placing placing) {
  const std::string path = throughLinks(requested);
  struct stat old {};
  const bool exists = ::stat(path.c_str(), &old) == 0;
  // Only a regular file is replaced: a device, a pipe or a folder of that name stays what it is.
  if (exists && !S_ISREG(old.st_mode)) {
    errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
    return WriteOutcome::Failed;
  }
  removeLeftovers(path);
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
  if (placing == Placing::Replace && exists) {
    // The owner and group stay where the process may keep them (root saving a user's file).
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) (void)::fchown(file.get(), old.st_uid, old.st_gid);
    ok = ::fchmod(file.get(), old.st_mode & 07777) == 0;
  }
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
