#pragma once
// A program in an 80x25 pseudo-terminal, its output fed to libvterm, with nothing between a key and
// the read of the screen: the harness the timing figures need (the e2e harness settles after keys).
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace quintava::bench {

class PtyScreen {
 public:
  PtyScreen(const std::string& program, const std::string& workDir,
            const std::vector<std::string>& env = {});
  ~PtyScreen();
  PtyScreen(const PtyScreen&) = delete;
  PtyScreen& operator=(const PtyScreen&) = delete;

  bool contains(const std::string& text) const;
  // Reads output until condition holds; false after timeout.
  bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout);
  // Reads output until none came for quiet.
  void settle(std::chrono::milliseconds quiet);
  // Reads and discards output for the whole of d (keeps the pty drained while measuring idle).
  void drainFor(std::chrono::milliseconds d);
  void send(const std::string& bytes);
  pid_t pid() const { return pid_; }
  std::chrono::steady_clock::time_point started() const { return started_; }

 private:
  bool pump(int timeoutMs);

  VTerm* vt_ = nullptr;
  VTermScreen* vs_ = nullptr;
  int master_ = -1;
  pid_t pid_ = -1;
  std::chrono::steady_clock::time_point started_;
};

}  // namespace quintava::bench
