#pragma once
// A name reached one part at a time, so that every symbolic link on its way, not only the last,
// is checked before it is followed: in a sticky world-writable folder (as /tmp) only a link of
// this user or of the folder's owner is followed, whatever fs.protected_symlinks says. The kernel
// never follows a link itself here; each folder is held open as it is reached, so a link swapped
// in afterwards changes nothing.
#include <sys/stat.h>

#include <string>

#include "files/file_result.h"
#include "files/unique_fd.h"

namespace quintava {

// The kernel's protected_symlinks rule: a link is followed when its folder is not both sticky and
// world-writable, or when it belongs to this user or to the folder's owner.
bool linkMayBeFollowed(const struct stat& link, const struct stat& folder);

// Where a name ends: the folder that holds it, open (O_PATH), and its name there. The name may be
// missing from the folder (a file about to be made), and it is "." or ".." for a folder itself.
struct PlacedName {
  UniqueFd folder;
  std::string name;
  std::string folderPath;  // the folder as text, for messages
};

enum class LastLink { Follow, Keep };

// Every link on the way under linkMayBeFollowed (kForeignLink for a refused one, ELOOP after 40),
// and the last part too with LastLink::Follow. A folder on the way that is missing or no folder
// is ENOENT or ENOTDIR.
FileResult<PlacedName> placeName(const std::string& path, LastLink last = LastLink::Follow);

}  // namespace quintava
