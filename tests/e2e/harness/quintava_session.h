#pragma once
// A running quintava in a fresh current directory, as a test sees it: started, on its main screen.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "terminal.h"

namespace quintava::e2e {

// Paths of the binaries under test, set by the build.
inline std::string quintavaBinary() { return QUINTAVA_BINARY; }
inline std::string simulatorBinary() { return QUINTAVA_SIM_BINARY; }

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

class QuintavaSession {
 public:
  // `dir` is the program's current directory; files placed there before start are what it finds.
  explicit QuintavaSession(const std::filesystem::path& dir, std::map<std::string, std::string> env = {},
                           std::string term = "xterm-256color") {
    Launch l;
    l.program = quintavaBinary();
    l.workDir = dir;
    l.env = std::move(env);
    l.term = std::move(term);
    term_ = std::make_unique<Terminal>(l);
  }
  Terminal& operator*() { return *term_; }
  Terminal* operator->() { return term_.get(); }

  // Waits for the menu bar and the status line: the program is ready for keys.
  bool ready(std::chrono::milliseconds timeout = 10s) {
    return term_->waitFor([&] { return term_->contains("F10-Quit") && term_->contains("Settings"); }, timeout);
  }

 private:
  std::unique_ptr<Terminal> term_;
};

}  // namespace quintava::e2e
