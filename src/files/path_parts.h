#pragma once
// The folder and the name of a path, as the files and the file dialog split it.
#include <string>

namespace quintava {

// "." for a bare name, "/" for a name in the root.
std::string directoryOf(const std::string& path);
// The part after the last '/'.
std::string baseOf(const std::string& path);

}  // namespace quintava
