#pragma once
// Whether the program in the foreground of a pseudo-terminal has done all it will do for now: it has
// read every byte typed, and it sleeps waiting for more on its standard input with no timer due
// within a second (the idle wait of quintava's main loop, a shell at its prompt). Then what it does
// for a key is on the screen, and a test need not wait out a quiet time to know it. A wait for a
// controller's reply is not idle. Read from the kernel: the slave side's unread input, and the
// program's thread count, the system call it sleeps in (/proc/PID/syscall) and the descriptors it
// waits on. When one of them cannot be read (a program of another user, another kernel), the
// probe never says idle.
#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace quintava::e2e {

class IdleProbe {
 public:
  explicit IdleProbe(int master);  // opens the slave side by its name, as no controlling terminal
  ~IdleProbe();
  IdleProbe(const IdleProbe&) = delete;
  IdleProbe& operator=(const IdleProbe&) = delete;

  bool idle() const;
  // Before the master side closes: the terminal then hangs up, which this side must not outlive.
  void close();

 private:
  int master_;
  int slave_ = -1;
};

// A wait for input as /proc/PID/syscall shows it ("7 0x7ffd... 0x2 0x1388 ..."): poll() with a
// timeout of a second or more or none, or ppoll(), select() or pselect() with none. Where its
// descriptors lie in the program: poll()'s array of `count`, or select()'s set of readable ones.
struct InputWait {
  bool select = false;
  std::uint64_t fds = 0;
  std::uint64_t count = 0;
};
std::optional<InputWait> longInputWait(const char* syscallLine);

// Whether standard input is among the descriptors `wait` waits on, read from the program's memory.
bool waitsOnStandardInput(pid_t pid, const InputWait& wait);

}  // namespace quintava::e2e
