#pragma once
// A program in a pseudo-terminal (80x25 unless told), its output fed to libvterm, with nothing between
// a key and the read of the screen: the harness the timing figures need (the e2e harness settles
// after keys). It counts the program's bytes and can take them at the pace of a serial line.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace quintava::bench {

struct ScreenSize {
  int columns = 80, rows = 25;
};

class PtyScreen {
 public:
  using Size = ScreenSize;
  PtyScreen(const std::string& program, const std::string& workDir,
            const std::vector<std::string>& env = {}, const std::vector<std::string>& args = {}, Size size = {});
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
  // A new size, as a window resized (the program gets SIGWINCH).
  void resize(Size size);
  // From now on the output is read no faster than a line of `baud` carries it (0: at once).
  void setBaud(int baud) { baud_ = baud; }
  std::size_t bytes() const { return bytes_; }  // written by the program so far
  std::chrono::steady_clock::time_point lastByte() const { return lastByte_; }
  pid_t pid() const { return pid_; }
  std::chrono::steady_clock::time_point started() const { return started_; }

 private:
  bool pump(int timeoutMs);

  VTerm* vt_ = nullptr;
  VTermScreen* vs_ = nullptr;
  int master_ = -1;
  pid_t pid_ = -1;
  std::chrono::steady_clock::time_point started_;
  Size size_;
  int baud_ = 0;
  std::size_t bytes_ = 0;
  std::chrono::steady_clock::time_point lastByte_;
};

}  // namespace quintava::bench
