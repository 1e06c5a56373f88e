#pragma once
// Test data: help files and sources made by a compiler that nobody here wrote, kept byte for byte.
#include <fstream>
#include <sstream>
#include <string>

#include "fixture_dir.h"

namespace quintava::test {

inline std::string fixturePath(const std::string& name) { return std::string(kHelpFixtureDir) + "/" + name; }

inline std::string readFixture(const std::string& name) {
  std::ifstream in(fixturePath(name), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The notation of the fixtures' descriptions: '~' for a stored 0xFF, "<TAB>" for a tab.
inline std::string fromNotation(std::string text) {
  for (std::size_t at; (at = text.find("<TAB>")) != std::string::npos;) text.replace(at, 5, "\t");
  for (char& c : text)
    if (c == '~') c = '\xFF';
  return text;
}

}  // namespace quintava::test
