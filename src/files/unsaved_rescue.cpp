#include "files/unsaved_rescue.h"

#include "files/durable_file.h"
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
    const std::string path = directory == "." ? name : directory + "/" + name;
    switch (createFileContents(path, *bytes)) {
      case WriteOutcome::Written: return path;
      case WriteOutcome::Exists: continue;
      case WriteOutcome::Failed: return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace quintava
