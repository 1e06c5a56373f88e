/*
 * Turns a result code into words; the program's own codes are negative, so they cannot collide
 * with errno values, which are positive and go to strerror.
 */
#include "files/file_result.h"

#include <cstring>

namespace quintava {

std::string fileErrorText(int code) {
  switch (code) {
    case 0: return "Success";
    case kNotRegularFile: return "Not a regular file";
    case kForeignLink: return "A link of another user in a shared folder, not followed";
    case kIncorrectContents: return "Incorrect contents";
    case kFieldTooWide: return "A value too wide for its field in the file";
    case kNotOwnFile: return "Another user's file, or one that another name links to, not appended to";
    case kLockedTooLong: return "Locked by another program for too long";
    // Copied into the returned string, since a later strerror call may overwrite its buffer.
    default: return std::strerror(code);
  }
}

}  // namespace quintava
