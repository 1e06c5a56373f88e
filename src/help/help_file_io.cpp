#include "help/help_file_io.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "files/safe_open.h"
#include "help/installed_paths.h"

namespace quintava {

namespace fs = std::filesystem;

HelpReadResult openHelpFile(const fs::path& path) {
  HelpReadResult result;
  // Read without blocking and only as a regular file: a FIFO of that name cannot hang F1.
  const auto bytes = readRegularFile(path.string(), kMaxHelpFileSize);
  if (!bytes) {
    result.error = HelpFileError::CannotOpen;
    return result;
  }
  if (bytes->size() > kMaxHelpFileSize) {
    result.error = HelpFileError::TooLarge;
    return result;
  }
  return readHelpFile(*bytes);
}

namespace {

// The file QUINTAVA_HELP names; null when it names none.
const char* namedHelpFile() {
  const char* named = std::getenv("QUINTAVA_HELP");
  return named != nullptr && *named != '\0' ? named : nullptr;
}

}  // namespace

std::string helpFileShownName() {
  const char* named = namedHelpFile();
  return named ? named : kHelpFileName;
}

std::vector<fs::path> helpFileCandidates(const fs::path& programDirectory) {
  if (const char* named = namedHelpFile()) return {fs::path(named)};
  std::vector<fs::path> candidates{fs::path(kHelpFileName)};
  if (!programDirectory.empty()) {
    candidates.push_back(programDirectory / kHelpFileName);
    candidates.push_back((programDirectory / ".." / "share" / "quintava" / kHelpFileName).lexically_normal());
  }
  candidates.push_back(fs::path(kInstalledHelpDirectory) / kHelpFileName);
  return candidates;
}

fs::path programDirectory() {
  std::error_code failure;
  auto program = fs::read_symlink("/proc/self/exe", failure);
  return failure ? fs::path() : program.parent_path();
}

HelpReadResult openProgramHelpFile() {
  for (const auto& candidate : helpFileCandidates(programDirectory())) {
    std::error_code failure;
    if (fs::exists(candidate, failure)) return openHelpFile(candidate);
  }
  // A file QUINTAVA_HELP names that is not there is said to be missing, as any other.
  HelpReadResult result;
  result.error = HelpFileError::CannotOpen;
  return result;
}

}  // namespace quintava
