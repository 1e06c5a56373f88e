#include "files/unsaved_rescue.h"

#include <cerrno>

#include "files/durable_file.h"
#include "files/path_parts.h"
#include "files/program_file.h"

namespace quintava {

namespace {
constexpr int kMaxRescueFiles = 999;
}

std::optional<std::string> rescueProgram(const StepProgram& program, const std::string& directory) {
  const auto bytes = programFileBytes(program);
  if (!bytes) return std::nullopt;
  for (int n = 1; n <= kMaxRescueFiles; ++n) {
    const std::string name = std::string(kRescueFileStem) + (n == 1 ? "" : "-" + std::to_string(n)) + ".dat";
    const std::string path = directory == "." ? name : joinPath(directory, name);
    // A name that is there in any form, a link of anyone's included, is taken: the next number.
    const auto written = createFileContents(path, *bytes);
    if (written) return path;
    if (written.error() != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace quintava
