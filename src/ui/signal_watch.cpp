#include "ui/signal_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "ui/terminal_handover.h"

namespace quintava {

namespace {

int writeEnd = -1;
struct sigaction frameworkResize {};
std::atomic<const SignalHooks*> hooks{nullptr};
static_assert(std::atomic<const SignalHooks*>::is_always_lock_free, "read in a signal handler");

// A stack of its own for the handler: a crash by a stack overflow has none left to run on.
alignas(16) char handlerStack[64 * 1024];

void tellLoop(int signo) {
  const unsigned char byte = static_cast<unsigned char>(signo);
  if (writeEnd >= 0) (void)!::write(writeEnd, &byte, 1);
}

void onSignal(int signo) {
  const int saved = errno;
  tellLoop(signo);
  errno = saved;
}

void onResize(int signo) {
  onSignal(signo);
  if ((frameworkResize.sa_flags & SA_SIGINFO) == 0 && frameworkResize.sa_handler != SIG_DFL &&
      frameworkResize.sa_handler != SIG_IGN)
    frameworkResize.sa_handler(signo);
}

constexpr int kFixedEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT, SIGBUS, SIGFPE,
                                       SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE,   SIGALRM, SIGTERM, SIGSTKFLT,
                                       SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS, SIGABRT};

bool isFault(int signo) {
  for (int s : kFaultSignals)
    if (s == signo) return true;
  return false;
}

// Raised by this process itself: by the kernel for what it did (si_code above 0), or by its own
// abort() or raise().
bool raisedHere(const siginfo_t* info) {
  if (info == nullptr) return false;
  if (info->si_code > 0) return true;
  return (info->si_code == SI_USER || info->si_code == SI_TKILL) && info->si_pid == ::getpid();
}

// The kernel sends SIGPIPE and SIGXFSZ to the writer itself, as if it had sent them: a sender's
// pid of our own means exactly that.
bool forOwnWrite(int signo, const siginfo_t* info) {
  return (signo == SIGPIPE || signo == SIGXFSZ) && info != nullptr && info->si_code == SI_USER &&
         info->si_pid == ::getpid();
}

void writeError(const char* line) {
  for (std::size_t done = 0, size = std::strlen(line); done < size;) {
    const ssize_t n = ::write(STDERR_FILENO, line + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// The last chance: the edits first, then the terminal, then the words; then the default action of
// the same signal, which is pending once the handler returns (it is blocked while the handler runs).
void crash(int signo) {
  const SignalHooks* now = hooks.load();
  const char* note = now != nullptr && now->crashing != nullptr ? now->crashing() : nullptr;
  leaveTerminalAfterCrash();
  if (note != nullptr) writeError(note);
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  ::sigaction(signo, &plain, nullptr);
  ::raise(signo);
}

void onEndingSignal(int signo, siginfo_t* info, void*) {
  const int saved = errno;
  if (isFault(signo) && raisedHere(info)) {
    crash(signo);
  } else if (!forOwnWrite(signo, info)) {
    tellLoop(signo);
    const SignalHooks* now = hooks.load();
    if (now != nullptr && now->ending != nullptr) now->ending(now->context);
  }
  errno = saved;
}

void catchSignal(int signo, void (*handler)(int), struct sigaction* previous = nullptr) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(signo, &action, previous);
}

void catchEnding(int signo) {
  struct sigaction action {};
  action.sa_sigaction = &onEndingSignal;
  // Nothing else runs in between: a crash is handled once, and a fault inside it ends the process.
  sigfillset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
  ::sigaction(signo, &action, nullptr);
}

}  // namespace

bool endsProgram(int signo) {
  if (signo >= SIGRTMIN && signo <= SIGRTMAX) return true;
  for (int s : kFixedEndingSignals)
    if (s == signo) return true;
  return false;
}

SignalWatch& SignalWatch::instance() {
  static SignalWatch self;
  return self;
}

void SignalWatch::setHooks(const SignalHooks* next) { hooks.store(next); }

void SignalWatch::install() {
  if (pipe_[0] >= 0) return;
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  writeEnd = pipe_[1];
  prepareLeaveAfterCrash();
  stack_t stack{};
  stack.ss_sp = handlerStack;
  stack.ss_size = sizeof handlerStack;
  ::sigaltstack(&stack, nullptr);
  for (int signo : kFixedEndingSignals) catchEnding(signo);
  for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo) catchEnding(signo);
  catchSignal(SIGTSTP, &onSignal);
  catchSignal(SIGWINCH, &onResize, &frameworkResize);
  // A program started with signals blocked (some supervisors, a profiler; exec keeps the mask) would
  // never hear a resize or an end: what is handled here is let through.
  sigset_t handled;
  sigemptyset(&handled);
  for (int signo : kFixedEndingSignals) sigaddset(&handled, signo);
  for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo) sigaddset(&handled, signo);
  sigaddset(&handled, SIGTSTP);
  sigaddset(&handled, SIGWINCH);
  ::pthread_sigmask(SIG_UNBLOCK, &handled, nullptr);
}

std::vector<int> SignalWatch::take() {
  std::vector<int> signals;
  if (pipe_[0] < 0) return signals;
  unsigned char buffer[64];
  for (;;) {
    const ssize_t n = ::read(pipe_[0], buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) signals.push_back(buffer[i]);
  }
  return signals;
}

}  // namespace quintava
