#pragma once
// A scratch directory holding one file of a given name, for the tests of one file format.
#include <string>

#include "support/scratch.h"

namespace quintava {

using test::ScratchDir;

class ScratchFile : public ScratchDir {
 protected:
  explicit ScratchFile(const char* name) : path_((dir_ / name).string()) {}
  void put(const std::string& bytes) const { test::writeFile(path_, bytes); }
  std::string content() const { return test::readFile(path_); }
  std::string path_;
};

}  // namespace quintava
