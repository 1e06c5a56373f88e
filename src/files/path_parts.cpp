/*
 * Splits and joins paths as plain text, looking for '/' alone and never asking the file system.
 */
#include "files/path_parts.h"

namespace quintava {

std::string directoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/prog.dat" the slash is at 0, and the substr below would give an empty folder.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joinPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || (!name.empty() && name.front() == '/')) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string withoutBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  // "  a b " has first 2 and last 4, so 3 characters stay: "a b".
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace quintava
