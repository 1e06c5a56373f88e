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

#include "files/path_walk.h"
#include "files/safe_open.h"
#include "files/unique_fd.h"

namespace quintava {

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

namespace {

std::string temporaryNameFor(const std::string& base, std::mt19937_64& random) {
  static constexpr std::string_view kChars = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix(8, 'x');
  for (char& c : suffix) c = kChars[random() % kChars.size()];
  return "." + base + "." + suffix + ".tmp";
}

// The folder is synced after the move, so the move itself survives a crash. A folder that
// refuses fsync (some file systems) does not undo the write.
void syncFolder(int folder) {
  UniqueFd d{::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (d) ::fsync(d.get());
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

void removeLeftovers(const PlacedName& at) {
  const int listed = ::openat(at.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return;
  std::unique_ptr<DIR, int (*)(DIR*)> d(::fdopendir(listed), ::closedir);
  if (!d) {
    ::close(listed);
    return;
  }
  while (const dirent* entry = ::readdir(d.get()))
    if (isLeftoverOf(entry->d_name, at.name)) ::unlinkat(at.folder.get(), entry->d_name, 0);
}

enum class Placing { Replace, KeepExisting };

FileResult<> writeBeside(const PlacedName& at, const std::string& bytes, Placing placing) {
  const int folder = at.folder.get();
  const char* name = at.name.c_str();
  struct stat old {};
  const bool exists = ::fstatat(folder, name, &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && placing == Placing::KeepExisting) return fileFailure(EEXIST);
  // Only a regular file is replaced: a device, a pipe or a folder of that name stays what it is.
  if (const int error = exists ? nonRegularError(old.st_mode) : 0) return fileFailure(error);
  // A file the user may not write stays as it is, as it would if it were opened in place.
  if (exists && ::faccessat(folder, name, W_OK, 0) != 0) return fileFailure(errno);
  removeLeftovers(at);
  std::mt19937_64 random{std::random_device{}()};
  std::string temp;
  UniqueFd file;
  for (int attempt = 0; attempt < 100 && !file; ++attempt) {
    temp = temporaryNameFor(at.name, random);
    file.reset(::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!file && errno != EEXIST) return fileFailure(errno);
  }
  if (!file) return fileFailure(EEXIST);

  int failure = 0;
  const auto check = [&failure](bool ok) {
    if (!ok && failure == 0) failure = errno != 0 ? errno : EIO;
  };
  if (placing == Placing::Replace && exists) {
    // The owner and group stay where the process may keep them (root saving a user's file); a
    // setuid or setgid bit is not handed on to contents it was never meant for.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
      if (::fchown(file.get(), old.st_uid, old.st_gid) != 0) {
        // Refused unless the process may give files away (root): the file is then the saver's.
      }
    }
    check(::fchmod(file.get(), old.st_mode & 0777 & ~static_cast<mode_t>(S_ISUID | S_ISGID)) == 0);
  }
  if (failure == 0) check(writeAll(file.get(), bytes));
  if (failure == 0) check(::fsync(file.get()) == 0);
  check(file.close());
  if (failure == 0 && placing == Placing::Replace) check(::renameat(folder, temp.c_str(), folder, name) == 0);
  // A hard link is made only where no name is, a dangling link included: nothing is replaced.
  if (failure == 0 && placing == Placing::KeepExisting) check(::linkat(folder, temp.c_str(), folder, name, 0) == 0);
  if (failure != 0 || placing == Placing::KeepExisting) ::unlinkat(folder, temp.c_str(), 0);
  if (failure != 0) return fileFailure(failure);
  syncFolder(folder);
  return done();
}

}  // namespace

FileResult<> replaceFileContents(const std::string& path, const std::string& bytes) {
  const auto at = placeName(path, LastLink::Follow);
  if (!at) return fileFailure(at.error());
  return writeBeside(*at, bytes, Placing::Replace);
}

FileResult<> createFileContents(const std::string& path, const std::string& bytes) {
  const auto at = placeName(path, LastLink::Keep);
  if (!at) return fileFailure(at.error());
  return writeBeside(*at, bytes, Placing::KeepExisting);
}

}  // namespace quintava
