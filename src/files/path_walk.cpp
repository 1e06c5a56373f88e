/*
 * Walks a path with a queue of parts still to visit and one open folder in which the next part is
 * looked up. A plain folder takes the open one's place; a link puts its target's parts at the
 * front of the queue, so links inside links meet the same checks. The last part is handed back
 * with its folder still open, for the caller to use relative to that descriptor.
 */
#include "files/path_walk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

#include "files/path_parts.h"

namespace quintava {

namespace {

constexpr int kMostLinks = 40;  // as many as the kernel follows

// The parts of a name; a trailing '/' leaves "." last, so that the name must be a folder.
void prependParts(const std::string& path, std::deque<std::string>& parts) {
  // Gathered apart, then inserted as a block, so their order holds: "a/./b//c" puts a, b, c ahead
  // of the parts already waiting.
  std::deque<std::string> found;
  std::size_t at = 0;
  while (at <= path.size()) {
    const std::size_t slash = std::min(path.find('/', at), path.size());
    std::string part = path.substr(at, slash - at);
    if (!part.empty() && part != ".") found.push_back(std::move(part));
    at = slash + 1;
  }
  if (!path.empty() && path.back() == '/') found.emplace_back(".");
  parts.insert(parts.begin(), found.begin(), found.end());
}

UniqueFd openFolder(int at, const char* name) {
  int fd = -1;
  // O_PATH asks no read permission on the folder itself, so one that may be passed through but not
  // listed still serves.
  do fd = ::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  return UniqueFd(fd);
}

FileResult<std::string> linkText(int folder, const std::string& name, const struct stat& link) {
  // Some file systems, /proc among them, give a link the size 0; 4096 stands in for it.
  std::string target(static_cast<std::size_t>(link.st_size > 0 ? link.st_size : 4096) + 1, '\0');
  const ssize_t n = ::readlinkat(folder, name.c_str(), target.data(), target.size());
  if (n < 0) return fileFailure<std::string>(errno);
  target.resize(static_cast<std::size_t>(n));
  // An empty target has no first character for placeName to look at and no parts to queue.
  if (target.empty()) return fileFailure<std::string>(ENOENT);
  return target;
}

}  // namespace

bool linkMayBeFollowed(const struct stat& link, const struct stat& folder) {
  // Both bits count: mode 1777 is shared, 0777 or 1755 is not.
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

FileResult<PlacedName> placeName(const std::string& path, LastLink last) {
  if (path.empty()) return fileFailure<PlacedName>(ENOENT);
  const bool absolute = path.front() == '/';
  UniqueFd folder = openFolder(AT_FDCWD, absolute ? "/" : ".");
  std::string folderPath = absolute ? "/" : ".";
  if (!folder) return fileFailure<PlacedName>(errno);
  std::deque<std::string> parts;
  prependParts(path, parts);
  int links = 0;
  while (!parts.empty()) {
    const std::string part = std::move(parts.front());
    parts.pop_front();
    // "link/" queues "." after the link, so the link is not last and is followed even with
    // LastLink::Keep.
    const bool isLast = parts.empty();
    struct stat st {};
    if (::fstatat(folder.get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT && isLast) return PlacedName{std::move(folder), part, folderPath};  // to be made
      return fileFailure<PlacedName>(errno);
    }
    if (S_ISLNK(st.st_mode) && !(isLast && last == LastLink::Keep)) {
      if (++links > kMostLinks) return fileFailure<PlacedName>(ELOOP);
      struct stat here {};
      if (::fstat(folder.get(), &here) != 0) return fileFailure<PlacedName>(errno);
      if (!linkMayBeFollowed(st, here)) return fileFailure<PlacedName>(kForeignLink);
      const auto target = linkText(folder.get(), part, st);
      if (!target) return fileFailure<PlacedName>(target.error());
      // A relative target goes on from the folder that holds the link, which is still open; an
      // absolute one starts again at the root.
      if (target->front() == '/') {
        folder = openFolder(AT_FDCWD, "/");
        folderPath = "/";
        if (!folder) return fileFailure<PlacedName>(errno);
      }
      // What the link names stands in its place.
      prependParts(*target, parts);
      continue;
    }
    if (isLast) return PlacedName{std::move(folder), part, folderPath};
    if (!S_ISDIR(st.st_mode)) return fileFailure<PlacedName>(ENOTDIR);
    // Opened without following: a link put in the folder's place since the look is refused.
    UniqueFd next = openFolder(folder.get(), part.c_str());
    if (!next) return fileFailure<PlacedName>(errno == ELOOP ? ENOTDIR : errno);
    folder = std::move(next);
    // From ".", the part "a" gives "a" and not "./a".
    folderPath = joinPath(folderPath == "." ? "" : folderPath, part);
  }
  // No part was left to look up: the path was "." or ended in a link to it.
  return PlacedName{std::move(folder), ".", folderPath};
}

}  // namespace quintava
