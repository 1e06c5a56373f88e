#pragma once
// The unsaved edits kept ready for a crash. The program keeps the bytes of its program file here
// after every change; a crash writes them from its signal handler with async-signal-safe calls
// only (no allocation, no lock, no rename), under the names the orderly rescue uses.
#include <fcntl.h>

#include <cstddef>
#include <string_view>

namespace quintava {

class CrashRescue {
 public:
  // The largest program file kept; a program file is far smaller.
  static constexpr std::size_t kCapacity = 8192;
  // The largest names file kept: eight names take under 130 bytes.
  static constexpr std::size_t kNamesCapacity = 512;

  // From now on a crash writes `bytes` (a program file) and `names` (its names file's text, empty
  // without names); empty `bytes`: nothing is unsaved. Not in a handler.
  static void keep(std::string_view bytes, std::string_view names = {});
  // In a signal handler: writes what is kept to the first free rescue names in the folder `dir`, as
  // the orderly rescue does (created exclusively, never through a link; a file that could not be
  // written whole is removed) and returns the line for stderr that names the program's file.
  // nullptr when nothing was kept or nothing written.
  static const char* writeKept(int dir = AT_FDCWD);
};

}  // namespace quintava
