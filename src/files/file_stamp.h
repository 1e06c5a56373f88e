#pragma once
// Which file a name meant when the program last loaded or saved it, and as it was then: enough to
// tell a save back to one's own file from one that replaces another file, or a file that was
// changed on disk since.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace quintava {

struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modifiedNs = 0;  // the modification time, in nanoseconds

  bool operator==(const FileStamp& other) const;
};

// What `path` names now, links followed; none when nothing is there.
std::optional<FileStamp> fileStampOf(const std::string& path);

// Saving to `path` would replace a file that is not `own` as it was loaded or saved: another file
// (or no known own file at all), or the own one changed since (size, time or inode differ). A
// name with no file, or with no regular file, replaces nothing.
bool replacingAsksFirst(const std::string& path, const std::optional<FileStamp>& own);

}  // namespace quintava
