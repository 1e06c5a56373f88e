/*
 * Builds paths from strings: a typed name becomes the path of a program file, and a program's path
 * becomes that of a companion file.
 */
#include "files/program_file_path.h"

#include "files/path_parts.h"

namespace quintava {

std::optional<std::string> programFilePath(const std::string& directory, const std::string& typed,
                                           const char* extension) {
  std::string name = withoutBlanks(typed);
  if (name.empty() || name.back() == '/') return std::nullopt;
  if (baseOf(name).find('.') == std::string::npos) name += extension;
  return joinPath(directory, name);
}

std::string besideProgram(const std::string& programPath, const char* extension) {
  const std::string base = baseOf(programPath);
  // A base of just four characters has no ending to replace: ".dat" with ".csv" becomes
  // ".dat.csv", while "prog.DAT" becomes "prog.csv".
  const std::string ending = base.size() > 4 ? base.substr(base.size() - 4) : std::string();
  std::string lower;
  for (const char c : ending) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  const bool dat = lower == kProgramFileExtension;
  return (dat ? programPath.substr(0, programPath.size() - 4) : programPath) + extension;
}

}  // namespace quintava
