#include "files/safe_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <random>

namespace quintava {

namespace {

// The open at the end of a walked name: no link is followed here (O_NOFOLLOW) and nothing waits
// for a writer or reader (O_NONBLOCK).
FileResult<UniqueFd> openChecked(int folder, const std::string& name, int flags, mode_t mode) {
  int fd = -1;
  do fd = ::openat(folder, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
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

bool appendableAsItIs(const struct stat& st) { return st.st_uid == ::geteuid() && st.st_nlink == 1; }

// A new, empty file renamed over `at`: what stood there before keeps its contents.
FileResult<UniqueFd> newFileInPlace(const PlacedName& at, mode_t mode) {
  std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = "." + at.name + "." + std::to_string(random() % 100000000) + ".new";
    auto made = openChecked(at.folder.get(), temp, O_WRONLY | O_APPEND | O_CREAT | O_EXCL, mode);
    if (!made && made.error() == EEXIST) continue;
    if (!made) return made;
    if (::renameat(at.folder.get(), temp.c_str(), at.folder.get(), at.name.c_str()) != 0) {
      const int error = errno;
      ::unlinkat(at.folder.get(), temp.c_str(), 0);
      return fileFailure<UniqueFd>(error);
    }
    return made;
  }
  return fileFailure<UniqueFd>(EEXIST);
}

}  // namespace

int nonRegularError(mode_t mode) {
  if (S_ISREG(mode)) return 0;
  return S_ISDIR(mode) ? EISDIR : kNotRegularFile;
}

FileResult<UniqueFd> openRegularFile(const std::string& path) {
  const auto at = placeName(path);
  if (!at) return fileFailure<UniqueFd>(at.error());
  return openChecked(at->folder.get(), at->name, O_RDONLY, 0);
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

FileResult<UniqueFd> openRegularFileForAppending(const std::string& path, mode_t mode, Appended what) {
  const bool log = what == Appended::Log;
  const int access = (log ? O_RDWR : O_WRONLY) | O_APPEND;
  const auto instead = [&](const PlacedName& at) {
    return log ? fileFailure<UniqueFd>(kNotOwnFile) : newFileInPlace(at, mode);
  };
  const auto at = placeName(path);
  if (!at) return fileFailure<UniqueFd>(at.error());
  struct stat st {};
  if (::fstatat(at->folder.get(), at->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return fileFailure<UniqueFd>(errno);
    auto made = openChecked(at->folder.get(), at->name, access | O_CREAT | O_EXCL, mode);
    if (made || made.error() != EEXIST) return made;
    // Made by someone else meanwhile: looked at as any file found there.
    if (::fstatat(at->folder.get(), at->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return fileFailure<UniqueFd>(errno);
  }
  if (const int error = nonRegularError(st.st_mode)) return fileFailure<UniqueFd>(error);
  if (!appendableAsItIs(st)) return instead(*at);
  auto opened = openChecked(at->folder.get(), at->name, access, 0);
  if (!opened) return opened;
  // The file looked at is the one opened: another name linked to it meanwhile is seen here.
  if (::fstat(opened->get(), &st) != 0) return fileFailure<UniqueFd>(errno);
  if (!appendableAsItIs(st)) return instead(*at);
  return opened;
}

}  // namespace quintava
