#pragma once
// A running quintava in a fresh current directory, as a test sees it: started, on its main screen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "support/scratch.h"
#include "terminal.h"

namespace quintava::e2e {

// Paths of the binaries under test, set by the build.
inline std::string quintavaBinary() { return QUINTAVA_BINARY; }
inline std::string simulatorBinary() { return QUINTAVA_SIM_BINARY; }
// The version the build gives every program, and the title the screen and About show with it.
inline std::string version() { return QUINTAVA_VERSION; }
inline std::string programTitle() { return "Quintava " + version(); }

using test::readFile;
using test::writeFile;

class QuintavaSession {
 public:
  // `dir` is the program's current directory; files placed there before start are what it finds.
  explicit QuintavaSession(const std::filesystem::path& dir, std::map<std::string, std::string> env = {},
                           std::string term = "xterm-256color",
                           std::vector<std::pair<std::string, std::string>> answers = {},
                           std::vector<std::string> args = {}) {
    Launch l;
    l.program = quintavaBinary();
    l.args = std::move(args);
    l.workDir = dir;
    l.env = std::move(env);
    l.term = std::move(term);
    l.answers = std::move(answers);
    giveSpareLine(l);
    term_ = std::make_unique<Terminal>(l);
  }
  ~QuintavaSession() {
    term_.reset();
    if (spareLine_ >= 0) ::close(spareLine_);
  }
  QuintavaSession(const QuintavaSession&) = delete;
  QuintavaSession& operator=(const QuintavaSession&) = delete;
  Terminal& operator*() { return *term_; }
  Terminal* operator->() { return term_.get(); }

  // Waits for the menu bar and the status line: the program is ready for keys.
  bool ready(std::chrono::milliseconds timeout = 10s) {
    return term_->waitFor([&] { return term_->contains("F10-Quit") && term_->contains("Settings"); }, timeout);
  }

 private:
  // Without any port and quintava.cfg every start stops at a port message. A test that maps no
  // COM port itself gets a silent pseudo-terminal as COM1, chosen in its quintava.cfg unless the
  // test wrote one.
  void giveSpareLine(Launch& l) {
    for (int n = 1; n <= 4; ++n)
      if (l.env.count("QUINTAVA_COM" + std::to_string(n))) return;
    spareLine_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (spareLine_ < 0 || ::grantpt(spareLine_) != 0 || ::unlockpt(spareLine_) != 0) return;
    l.env["QUINTAVA_COM1"] = ::ptsname(spareLine_);
    if (!std::filesystem::exists(l.workDir / "quintava.cfg")) writeFile(l.workDir / "quintava.cfg", "Serialport: COM1");
  }

  int spareLine_ = -1;
  std::unique_ptr<Terminal> term_;
};

}  // namespace quintava::e2e
