#pragma once
// Signals that the event loop must act on (end, suspend, resize), turned into readable bytes on a
// pipe so the loop can sleep on the keyboard and the pipe at once and act outside the handler.
#include <vector>

namespace quintava {

// A signal whose default action ends the process without a core dump meant for a crash: TERM, HUP,
// INT, QUIT, USR1, USR2, ALRM, VTALRM, PROF, XCPU, XFSZ, PWR, IO and STKFLT.
bool endsProgram(int signo);

class SignalWatch {
 public:
  static SignalWatch& instance();

  // Every signal whose default action ends the process (endsProgram), and SIGTSTP, are caught;
  // SIGWINCH wakes the loop and still reaches the framework's own handler. A SIGXFSZ the kernel
  // raises for a write past the file-size limit is not taken as an end: the write fails instead.
  // Call after the framework has installed its handlers.
  void install();
  int fd() const { return pipe_[0]; }  // readable when a signal arrived; -1 before install()
  // The signals that arrived since the last call, in order.
  std::vector<int> take();

 private:
  int pipe_[2] = {-1, -1};
};

}  // namespace quintava
