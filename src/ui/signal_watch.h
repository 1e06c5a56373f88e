#pragma once
// Signals that the event loop must act on (end, suspend, resize), turned into readable bytes on a
// pipe so the loop can sleep on the keyboard and the pipe at once and act outside the handler. A
// crash cannot wait for the loop: it is handled in the handler itself.
#include <vector>

namespace quintava {

// A signal whose default action ends the process, all but SIGKILL: HUP, INT, QUIT, ILL, TRAP, ABRT,
// BUS, FPE, USR1, SEGV, USR2, PIPE, ALRM, TERM, STKFLT, XCPU, XFSZ, VTALRM, PROF, IO, PWR, SYS and
// every real-time signal.
bool endsProgram(int signo);

// What the program does inside the handler, so async-signal-safe calls only.
struct SignalHooks {
  // A signal that ends the program came: stop at once what keeps the loop from hearing it (a
  // transfer waiting on the line).
  void (*ending)(void* context) = nullptr;
  void* context = nullptr;
  // A crash: keep what can be kept. Returns a line for stderr, written once the terminal is back,
  // or nullptr.
  const char* (*crashing)() = nullptr;
};

class SignalWatch {
 public:
  static SignalWatch& instance();

  // Every signal that ends the process (endsProgram), and SIGTSTP, are caught; SIGWINCH wakes the
  // loop and still reaches the framework's own handler. Call after the framework has installed its
  // handlers. An end that was sent (kill, a hang-up) is left to the loop. A fault the kernel raised
  // for this process (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS) or an abort of its own is
  // a crash: the hooks keep what they can, the terminal is given back as it was found, and the
  // process ends by the same signal. A SIGPIPE or SIGXFSZ the kernel raises for a write of this
  // process (a reader gone, the file-size limit) ends nothing: the write fails instead. Each of
  // these signals is unblocked, whatever mask the program was started with.
  void install();
  // The hooks stay in force until replaced; nullptr for none.
  void setHooks(const SignalHooks* hooks);
  int fd() const { return pipe_[0]; }  // readable when a signal arrived; -1 before install()
  // The signals that arrived since the last call, in order.
  std::vector<int> take();

 private:
  int pipe_[2] = {-1, -1};
};

}  // namespace quintava
