#include "files/safe_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "files/path_parts.h"

namespace quintava {

namespace {

constexpr int kMostLinks = 40;  // as many as the kernel follows

FileResult<std::string> linkTarget(const std::string& path, const struct stat& link) {
  std::string target(static_cast<std::size_t>(link.st_size > 0 ? link.st_size : 4096) + 1, '\0');
  const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
  if (n < 0) return fileFailure<std::string>(errno);
  target.resize(static_cast<std::size_t>(n));
  if (target.empty()) return fileFailure<std::string>(ENOENT);
  return joinPath(directoryOf(path), target);
}

// The open that ends a checked chain: the name must still be what was checked, so no link is
// followed here (O_NOFOLLOW) and nothing waits for a writer or reader (O_NONBLOCK).
FileResult<UniqueFd> openChecked(const std::string& path, int flags, mode_t mode) {
  int fd = -1;
  do fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return fileFailure<UniqueFd>(errno == ENXIO || errno == ENODEV ? kNotRegularFile : errno);
  UniqueFd file(fd);
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) return fileFailure<UniqueFd>(errno);
  if (const int error = nonRegularError(st.st_mode)) return fileFailure<UniqueFd>(error);
  // Reads and writes of a regular file never wait anyway; the flag only kept the open from blocking.
  ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
  return file;
}

}  // namespace

int nonRegularError(mode_t mode) {
  if (S_ISREG(mode)) return 0;
  return S_ISDIR(mode) ? EISDIR : kNotRegularFile;
}

bool mayFollowLink(const std::string& linkPath) {
  struct stat link {}, folder {};
  if (::lstat(linkPath.c_str(), &link) != 0 || ::stat(directoryOf(linkPath).c_str(), &folder) != 0) return false;
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

FileResult<std::string> followLinks(const std::string& start) {
  std::string path = start;
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    if (hop == kMostLinks) break;
    if (!mayFollowLink(path)) return fileFailure<std::string>(kForeignLink);
    auto next = linkTarget(path, st);
    if (!next) return next;
    path = *next;
  }
  return fileFailure<std::string>(ELOOP);
}

FileResult<UniqueFd> openRegularFile(const std::string& path) {
  const auto target = followLinks(path);
  if (!target) return fileFailure<UniqueFd>(target.error());
  return openChecked(*target, O_RDONLY, 0);
}

FileResult<std::string> readUpTo(int fd, std::size_t limit) {
  std::string bytes;
  std::array<char, 4096> buffer{};
  while (bytes.size() <= limit) {
    const ssize_t n = ::read(fd, buffer.data(), std::min(buffer.size(), limit + 1 - bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fileFailure<std::string>(errno);
    if (n == 0) break;
    bytes.append(buffer.data(), static_cast<std::size_t>(n));
  }
  return bytes;
}

FileResult<std::string> readRegularFile(const std::string& path, std::size_t limit) {
  auto file = openRegularFile(path);
  if (!file) return fileFailure<std::string>(file.error());
  return readUpTo(file->get(), limit);
}

FileResult<UniqueFd> openRegularFileForAppending(const std::string& path, mode_t mode) {
  const auto target = followLinks(path);
  if (!target) return fileFailure<UniqueFd>(target.error());
  struct stat st {};
  if (::lstat(target->c_str(), &st) == 0)
    if (const int error = nonRegularError(st.st_mode)) return fileFailure<UniqueFd>(error);
  return openChecked(*target, O_WRONLY | O_APPEND | O_CREAT, mode);
}

}  // namespace quintava
