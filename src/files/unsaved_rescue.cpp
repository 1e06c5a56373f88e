#include "files/unsaved_rescue.h"

#include <cerrno>

#include "files/durable_file.h"
#include "files/path_parts.h"
#include "files/program_file.h"

namespace quintava {

bool rescueFileName(int n, char (&out)[kRescueNameSize]) {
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
  for (const char* s = ".dat"; *s != '\0'; ++s) put(*s);
  out[at] = '\0';
  return true;
}

std::optional<std::string> rescueProgram(const StepProgram& program, const std::string& directory) {
  const auto bytes = programFileBytes(program);
  if (!bytes) return std::nullopt;
  char name[kRescueNameSize];
  for (int n = 1; rescueFileName(n, name); ++n) {
    const std::string path = directory == "." ? name : joinPath(directory, name);
    // A name that is there in any form, a link of anyone's included, is taken: the next number.
    const auto written = createFileContents(path, *bytes);
    if (written) return path;
    if (written.error() != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace quintava
