#include "help/help_file_io.h"

#include <fstream>
#include <string>
#include <system_error>

#include "help/installed_paths.h"

namespace quintava {

namespace fs = std::filesystem;

HelpReadResult openHelpFile(const fs::path& path) {
  HelpReadResult result;
  std::error_code failure;
  if (!fs::is_regular_file(path, failure)) {
    result.error = HelpFileError::CannotOpen;
    return result;
  }
  auto size = fs::file_size(path, failure);
  if (failure) {
    result.error = HelpFileError::CannotOpen;
    return result;
  }
  if (size > kMaxHelpFileSize) {
    result.error = HelpFileError::TooLarge;
    return result;
  }
  std::ifstream in(path, std::ios::in | std::ios::binary);
  if (!in) {
    result.error = HelpFileError::CannotOpen;
    return result;
  }
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) {
    result.error = HelpFileError::CannotOpen;
    return result;
  }
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return readHelpFile(bytes);
}

std::vector<fs::path> helpFileCandidates(const fs::path& programDirectory) {
  std::vector<fs::path> candidates{fs::path(kHelpFileName)};
  if (!programDirectory.empty()) candidates.push_back(programDirectory / kHelpFileName);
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
  HelpReadResult result;
  result.error = HelpFileError::CannotOpen;
  return result;
}

}  // namespace quintava
