#pragma once
// A fresh directory for each test of the file formats, removed with what is in it afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace quintava {

class ScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quintava-files-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::all, ec);  // a test may have locked it
    std::filesystem::remove_all(dir_, ec);
  }
  static void putBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
  }
  static std::string bytesOf(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::filesystem::path dir_;
};

// A scratch directory holding one file of a given name.
class ScratchFile : public ScratchDir {
 protected:
  explicit ScratchFile(const char* name) : name_(name) {}
  void SetUp() override {
    ScratchDir::SetUp();
    path_ = (dir_ / name_).string();
  }
  void put(const std::string& bytes) const { putBytes(path_, bytes); }
  std::string content() const { return bytesOf(path_); }
  std::string path_;

 private:
  const char* name_;
};

}  // namespace quintava
