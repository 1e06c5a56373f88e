#include "files/unsaved_rescue.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/durable_file.h"
#include "files/names_file.h"
#include "files/path_parts.h"
#include "files/program_file.h"

namespace quintava {

bool rescueFileName(int n, char (&out)[kRescueNameSize], const char* ending) {
  if (n < 1 || n > kMaxRescueFiles) return false;
  std::size_t at = 0;
  const auto put = [&](char c) {
    if (at + 1 < kRescueNameSize) out[at++] = c;
  };
  for (const char* s = kRescueFileStem; *s != '\0'; ++s) put(*s);
  if (n > 1) {
    put('-');
    char digits[4];
    int count = 0;
    for (int rest = n; rest > 0; rest /= 10) digits[count++] = static_cast<char>('0' + rest % 10);
    while (count > 0) put(digits[--count]);
  }
  for (const char* s = ending; *s != '\0'; ++s) put(*s);
  out[at] = '\0';
  return true;
}

std::optional<std::string> rescueProgram(const StepProgram& program, const OutputNames& names,
                                         const std::string& directory) {
  const auto bytes = programFileBytes(program);
  if (!bytes) return std::nullopt;
  const std::string namesText = namesFileText(names);
  const auto inDirectory = [&](const char* name) { return directory == "." ? std::string(name) : joinPath(directory, name); };
  char name[kRescueNameSize], namesName[kRescueNameSize];
  for (int n = 1; rescueFileName(n, name) && rescueFileName(n, namesName, kRescueNamesEnding); ++n) {
    const std::string path = inDirectory(name), namesPath = inDirectory(namesName);
    // A name that is there in any form, a link of anyone's included, is taken: the next number.
    struct stat there {};
    if (::lstat(namesPath.c_str(), &there) == 0) continue;
    const auto written = createFileContents(path, *bytes);
    if (!written) {
      if (written.error() != EEXIST) return std::nullopt;
      continue;
    }
    if (namesText.empty()) return path;
    const auto named = createFileContents(namesPath, namesText);
    if (named || named.error() != EEXIST) return path;  // the steps are kept even when the names are not
    ::unlink(path.c_str());  // the names file came between: both go to the next number
  }
  return std::nullopt;
}

}  // namespace quintava
