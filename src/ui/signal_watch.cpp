#include "ui/signal_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace quintava {

namespace {

int writeEnd = -1;
struct sigaction frameworkResize {};

void onSignal(int signo) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signo);
  if (writeEnd >= 0) (void)!::write(writeEnd, &byte, 1);
  errno = saved;
}

// The kernel sends SIGXFSZ to the writer itself; a sender's pid of our own means exactly that.
void onFileSizeSignal(int signo, siginfo_t* info, void*) {
  if (info != nullptr && info->si_code == SI_USER && info->si_pid == ::getpid()) return;
  onSignal(signo);
}

void onResize(int signo) {
  onSignal(signo);
  if ((frameworkResize.sa_flags & SA_SIGINFO) == 0 && frameworkResize.sa_handler != SIG_DFL &&
      frameworkResize.sa_handler != SIG_IGN)
    frameworkResize.sa_handler(signo);
}

void catchSignal(int signo, void (*handler)(int), struct sigaction* previous = nullptr) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(signo, &action, previous);
}

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP,   SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                  SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPWR, SIGIO, SIGSTKFLT};

}  // namespace

bool endsProgram(int signo) {
  for (int s : kEndingSignals)
    if (s == signo) return true;
  return false;
}

SignalWatch& SignalWatch::instance() {
  static SignalWatch self;
  return self;
}

void SignalWatch::install() {
  if (pipe_[0] >= 0) return;
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  writeEnd = pipe_[1];
  for (int signo : kEndingSignals)
    if (signo != SIGXFSZ) catchSignal(signo, &onSignal);
  catchSignal(SIGTSTP, &onSignal);
  struct sigaction fileSize {};
  fileSize.sa_sigaction = &onFileSizeSignal;
  sigemptyset(&fileSize.sa_mask);
  fileSize.sa_flags = SA_RESTART | SA_SIGINFO;
  ::sigaction(SIGXFSZ, &fileSize, nullptr);
  catchSignal(SIGWINCH, &onResize, &frameworkResize);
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
