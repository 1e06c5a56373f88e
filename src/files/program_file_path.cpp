#include "files/program_file_path.h"

#include "files/path_parts.h"

namespace quintava {

std::optional<std::string> programFilePath(const std::string& directory, const std::string& typed) {
  std::string name = withoutBlanks(typed);
  if (name.empty() || name.back() == '/') return std::nullopt;
  if (baseOf(name).find('.') == std::string::npos) name += kProgramFileExtension;
  return joinPath(directory, name);
}

}  // namespace quintava
