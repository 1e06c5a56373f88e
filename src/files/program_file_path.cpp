#include "files/program_file_path.h"

#include "files/path_parts.h"

namespace quintava {

std::optional<std::string> programFilePath(const std::string& directory, const std::string& typed) {
  const auto first = typed.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  std::string name = typed.substr(first, typed.find_last_not_of(' ') - first + 1);
  if (name.back() == '/') return std::nullopt;
  if (baseOf(name).find('.') == std::string::npos) name += kProgramFileExtension;
  if (name.front() == '/' || directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

}  // namespace quintava
