#pragma once
// Scratch space for tests: a fresh directory removed with everything in it, and whole files as bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace quintava::test {

// A fresh directory under the system's temporary folder, removed with what is in it (also when a
// test took away its permissions).
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A test fixture with a TempDir as dir_.
class ScratchDir : public ::testing::Test {
 protected:
  TempDir scratch_;
  const std::filesystem::path& dir_ = scratch_.path();
};

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);

// Runs `body` in a child process that is an ordinary user (nobody) when the test runs as root, and
// returns the child's exit status (the body's return value), or -1 when it did not exit.
int runAsOrdinaryUser(const std::function<int()>& body);

}  // namespace quintava::test
