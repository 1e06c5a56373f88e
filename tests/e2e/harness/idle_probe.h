#pragma once
// Whether the program in the foreground of a pseudo-terminal has done all it will do for now: it has
// read every byte typed, and it sleeps in poll() with no timer due within a second (the idle wait
// of quintava's main loop) or in a wait for input without any timeout. Then what it does for a key is on the screen, and a test need not wait
// out a quiet time to know it. Read from the kernel: the slave side's unread input, and the
// program's thread count and the system call it sleeps in (/proc/PID/syscall). When one of them
// cannot be read (a program of another user, another kernel), the probe never says idle.
#include <sys/types.h>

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

// The system call a thread sleeps in, as /proc/PID/syscall shows it ("7 0x7ffd... 0x2 0x1388 ...",
// or "running"): true for poll() with a timeout of a second or more or none, and for ppoll(),
// select() and pselect() with none (a shell waiting at its prompt).
bool sleepsInLongPoll(const char* syscallLine);

}  // namespace quintava::e2e
