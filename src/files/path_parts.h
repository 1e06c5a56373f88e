#pragma once
// The folder and the name of a path, as the files and the file dialog split and join them.
#include <string>

namespace quintava {

// "." for a bare name, "/" for a name in the root.
std::string directoryOf(const std::string& path);
// The part after the last '/'.
std::string baseOf(const std::string& path);
// `name` in `folder`: name itself when it is absolute or folder is empty.
std::string joinPath(const std::string& folder, const std::string& name);
// Without the blanks before and after.
std::string withoutBlanks(const std::string& text);

}  // namespace quintava
