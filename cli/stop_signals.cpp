#include "cli/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace quintava::cli {

namespace {

StopSignals* installed = nullptr;
bool tell = true;

// More hang-ups stop nothing at once, so the words name what does.
constexpr const char kFirst[] =
    "\r\033[Kquintava-cli: stopping: the exchanges in progress finish, no new one starts "
    "(Ctrl-C or SIGTERM now: stop at once)\n";
constexpr const char kFirstPlain[] =
    "quintava-cli: stopping: the exchanges in progress finish, no new one starts "
    "(Ctrl-C or SIGTERM now: stop at once)\n";

}  // namespace

StopSignals::StopSignals() { request_.cancel = &cancel_; }

void StopSignals::onSignal(int signo) {
  // The thread it interrupts may be about to read errno (after a failed write, say).
  const int savedErrno = errno;
  if (installed) installed->take(signo);
  errno = savedErrno;
}

void StopSignals::take(int signo) {
  if (request_.take(signo) && tell) {
    const char* text = ::isatty(STDERR_FILENO) == 1 ? kFirst : kFirstPlain;
    (void)!::write(STDERR_FILENO, text, std::strlen(text));
  }
}

StopSignals& StopSignals::install(bool tellUser) {
  static StopSignals self;
  installed = &self;
  tell = tellUser;
  struct sigaction action {};
  action.sa_handler = &StopSignals::onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signo : {SIGINT, SIGTERM, SIGHUP}) {
    // Started under nohup: a hang-up stays ignored.
    struct sigaction before {};
    if (signo == SIGHUP && ::sigaction(signo, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(signo, &action, nullptr);
  }
  if (!self.cancel_.wakes())
    std::fprintf(stderr, "quintava-cli: a second Ctrl-C cannot stop the exchanges at once (%s): each stops at its "
                 "next reply or within about 2 s\n", std::strerror(self.cancel_.openError()));
  return self;
}

}  // namespace quintava::cli
