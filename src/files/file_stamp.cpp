/*
 * Takes a file's identity, size and time from stat and compares them with an earlier stamp to
 * decide whether a save needs a question first.
 */
#include "files/file_stamp.h"

#include <sys/stat.h>

namespace quintava {

namespace {
FileStamp stampOf(const struct stat& st) {
  // The seconds are widened to 64 bits before the multiplication.
  return FileStamp{st.st_dev, st.st_ino, st.st_size,
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}
}  // namespace

bool FileStamp::operator==(const FileStamp& other) const {
  return device == other.device && inode == other.inode && size == other.size && modifiedNs == other.modifiedNs;
}

std::optional<FileStamp> fileStampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return stampOf(st);
}

bool replacingAsksFirst(const std::string& path, const std::optional<FileStamp>& own) {
  struct stat st {};
  // A failed stat of whatever cause also answers false.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return !own || !(stampOf(st) == *own);
}

}  // namespace quintava
